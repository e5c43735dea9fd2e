/* Test-only: foreign keys from the managers and authorisers to the political agents, so
   that deleting an agent still referred to fails with an FK_ constraint error. The
   product states no foreign keys; the base schema therefore has none. */
ALTER TABLE TCEPI_GESTOR ADD CONSTRAINT FK_TCEPI_GESTOR_AGENTE
  FOREIGN KEY (CODIGO_AG) REFERENCES TCEPI_AGENTEPOLITICO (CODIGO);
ALTER TABLE TCEPI_ORDENADOR ADD CONSTRAINT FK_TCEPI_ORDENADOR_AGENTE
  FOREIGN KEY (CODIGO_AG) REFERENCES TCEPI_AGENTEPOLITICO (CODIGO);

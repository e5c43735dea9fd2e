/* Support tables of this stand-in database, named FIX_ so they cannot be taken for the
   product's. In the product the liquidations and the bank reconciliation live in tables
   of its own that this program never reads directly; here they feed VIEWLIQ, CONCILIA
   and CONCILIACAO. */

/* Liquidations per commitment and instalment; VADEM is negative for a reversal, and
   NUMSUBA names the instalment a reversal refers to. */
CREATE TABLE FIX_LIQUIDACAO (
  PKEMP   INTEGER NOT NULL,
  NUMSUB  INTEGER,
  NUMSUBA INTEGER,
  DATAE   DATE,
  VADEM   NUMERIC(15,2)
);
CREATE INDEX IDX_FIX_LIQUIDACAO_PKEMP ON FIX_LIQUIDACAO (PKEMP);
CREATE INDEX IDX_FIX_LIQUIDACAO_DATAE ON FIX_LIQUIDACAO (DATAE);

/* Bank items of the reconciliation: deposits booked but not yet credited by the bank
   (CREDI) and cheques issued but not yet debited (DEBIT). An item is pending from DTLAN
   until the day before DTBAIXA, the day the bank cleared it (NULL while it is open).
   GRUPO is the product's item kind, 0 to 4. */
CREATE TABLE FIX_PENDENCIA (
  CONTA   VARCHAR(12) NOT NULL,
  GRUPO   SMALLINT,
  NOME    VARCHAR(150),
  DTLAN   DATE,
  CHEQN   VARCHAR(20),
  CREDI   NUMERIC(15,2),
  DEBIT   NUMERIC(15,2),
  DTBAIXA DATE
);
CREATE INDEX IDX_FIX_PENDENCIA_CONTA ON FIX_PENDENCIA (CONTA, DTLAN);

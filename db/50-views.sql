/* Views of the product that this program reads. */

/* Payments: the commitments paid without instalments, and every paid instalment. The
   annexes add DESPES.VAPAG and DESSUB.VAPAG directly as well; both ways agree. */
CREATE VIEW VIEWVAPAG (PKEMP, FICHA, DTPAG, VAPAG, VINGRUPO, VINCODIGO) AS
SELECT P.PKEMP, P.FICHA, P.DTPAG, P.VAPAG, P.VINGRUPO, P.VINCODIGO
  FROM DESPES P
 WHERE P.SUBEM = 0 AND P.DTPAG IS NOT NULL AND P.VAPAG <> 0
UNION ALL
SELECT S.PKEMP, P.FICHA, S.DTPAG, S.VAPAG, P.VINGRUPO, P.VINCODIGO
  FROM DESSUB S
  JOIN DESPES P ON P.PKEMP = S.PKEMP
 WHERE S.DTPAG IS NOT NULL;

/* Liquidations per commitment and instalment, negative for a reversal. */
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) AS
SELECT L.PKEMP, L.NUMSUB, L.NUMSUBA, L.DATAE, L.VADEM
  FROM FIX_LIQUIDACAO L;

/*
 * Holds the fixed table of the 43 slots and merges it with the declared files. allFiles() walks
 * the slots in table order and, for each one, takes the declared file with that number or else
 * builds an empty slot through emptySlot(). The result's order and length come from the slot table
 * and not from declaredFiles(), so a new writer only needs a declaration that carries an existing
 * slot number.
 */
#include "sagres/run_order.h"

#include "sagres/declared_files.h"

#include <QHash>

namespace run_order
{

const QList<Slot> &fileSlots()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The list order is the run order.
    static const QList<Slot> list = {
        {1, QStringLiteral("Orcamento.txt"), QStringLiteral("1. ORCAMENTO")},
        {2, QStringLiteral("UnidadeOrcamentaria.txt"), QStringLiteral("2. UNIDADE ORCAMENTARIA")},
        {3, QStringLiteral("Programas.txt"), QStringLiteral("3. PROGRAMAS")},
        {4, QStringLiteral("Acao.txt"), QStringLiteral("4. AÇÃO")},
        {5, QStringLiteral("Dotacao.txt"), QStringLiteral("5. DOTAÇÃO")},
        {6, QStringLiteral("ElencoContas.txt"), QStringLiteral("6. ELENCO CONTA CONTABIL")},
        {7, QStringLiteral("CadastroContas.txt"), QStringLiteral("7. CADASTRO DE CONTA BANCÁRIA")},
        {8, QStringLiteral("RelacionamentoReceitaOrcamentaria.txt"),
         QStringLiteral("8. RELACIONAMENTO RECEITA ORÇAMENTÁRIA")},
        {9, QStringLiteral("RelacionamentoReceitaExtra.txt"),
         QStringLiteral("9. RELACIONAMENTO RECEITA EXTRA")},
        {10, QStringLiteral("RelacionamentoDespesaExtra.txt"),
         QStringLiteral("10. RELACIONAMENTO DESPESA EXTRA")},
        {11, QStringLiteral("PrevisaoReceita.txt"), QStringLiteral("11. RECEITA PREVISTA ")},
        {12, QStringLiteral("AtualizacaoOrcamentaria.txt"),
         QStringLiteral("12. ATUALIZACAO ORCAMENTARIA ")},
        {13, QStringLiteral("Decretos.txt"), QStringLiteral("13. DECRETOS ")},
        {14, QStringLiteral("Empenhos.txt"), QStringLiteral("14. EMPENHOS ")},
        {15, QStringLiteral("EmpenhoEstorno.txt"), QStringLiteral("15. EMPENHO ESTORNO ")},
        {16, QStringLiteral("Liquidacao.txt"), QStringLiteral("16. LIQUIDACAO ")},
        {17, QStringLiteral("Pagamentos.txt"), QStringLiteral("17. PAGAMENTOS ")},
        {18, QStringLiteral("Retencao.txt"), QStringLiteral("18. RETENCAO ")},
        {19, QStringLiteral("ReceitaOrcamentaria.txt"), QStringLiteral("19. RECEITAORCAMENTARIA")},
        {20, QStringLiteral("ReceitaExtra.txt"), QStringLiteral("20. RECEITAEXTRA")},
        {21, QStringLiteral("DespesaExtra.txt"), QStringLiteral("21. DESPESAEXTRA")},
        {22, QStringLiteral("RestosInscritos.txt"), QStringLiteral("22. RESTOSINSCRITOS")},
        {23, QStringLiteral("EstornoRestos.txt"), QStringLiteral("23. CANCELAMENTORESTO")},
        {24, QStringLiteral("PagamentosRestos.txt"), QStringLiteral("24. PAGAMENTOSRESTOS")},
        {25, QStringLiteral("RetencaoRestos.txt"), QStringLiteral("25. RETENCAORESTOS")},
        {26, QStringLiteral("ConciliacaoBancaria.txt"), QStringLiteral("26. CONCILIACAOBANCARIA")},
        {27, QStringLiteral("SaldoInicial.txt"), QStringLiteral("27. SALDOINICIAL")},
        {28, QStringLiteral("SaldoMensal.txt"), QStringLiteral("28. SALDOMENSAL")},
        {29, QStringLiteral("LancamentoContabil.txt"), QStringLiteral("29. LANCAMENTO CONTABIL")},
        {30, QStringLiteral("LancamentoContabilItem.txt"),
         QStringLiteral("30. LANCAMENTO CONTABIL ITEM")},
        {31, QStringLiteral("Fornecedores.txt"), QStringLiteral("31. FORNECEDORES")},
        {32, QStringLiteral("ExcessoArrecadacao.txt"), QStringLiteral("32. EXCESSO ARRECADACAO")},
        {33, QStringLiteral("LiquidacaoRestoEstorno.txt"),
         QStringLiteral("33. LIQUIDACAO RESTO ESTORNO")},
        {34, QStringLiteral("PagamentoEstorno.txt"), QStringLiteral("34. PAGAMENTO ESTORNO")},
        {35, QStringLiteral("LiquidacaoEstorno.txt"), QStringLiteral("35. LIQUIDACAO ESTORNO")},
        {36, QStringLiteral("LiquidacaoResto.txt"), QStringLiteral("36. LIQUIDACAO RESTO")},
        {37, QStringLiteral("PagamentoRestoEstorno.txt"),
         QStringLiteral("37. PAGAMENTOS RESTO ESTORNO")},
        {38, QStringLiteral("AgentePolitico.txt"), QStringLiteral("38. AGENTE POLITICO")},
        {39, QStringLiteral("Ordenador.txt"), QStringLiteral("39. ORDENADOR")},
        {40, QStringLiteral("Gestor.txt"), QStringLiteral("40. GESTOR")},
        {41, QStringLiteral("DadosEstatisticos.txt"), QStringLiteral("41. DADOS ESTATISTICOS")},
        {42, QStringLiteral("Veiculos.txt"), QStringLiteral("41. VEÍCULOS")},
        {43, QStringLiteral("UtilizacaoVeiculos.txt"),
         QStringLiteral("42. UTILIZAÇÃO DOS VEICULOS")},
    };
    return list;
}

FileDeclaration emptySlot(const Slot &slot)
{
    FileDeclaration f;
    f.number = slot.number;
    // seq, which SagresFileWriter hands to FileRun, is set to the slot number itself; slot 36 gets
    // seq 36.
    f.seq = slot.number;
    f.name = slot.name;
    f.title = slot.title;
    // Only files 1 to 21 count as setting data: slot 21 gives true and slot 22 gives false.
    f.setsAnyData = slot.number <= 21;
    // Because skip always returns true, SagresFileWriter::write opens no query and calls no
    // onNoRows. It creates the file empty and ends it with the condition NoInformation.
    f.skip = [](const RunContext &) { return true; };
    return f;
}

// A slot whose number has a declared file gets that file, and every other slot gets an empty slot,
// so the list has one entry for each of the 43 slots.
QList<FileDeclaration> allFiles()
{
    // Keyed by number. When two declared files share a number, the later one in declaredFiles()
    // replaces the earlier one. A declared number that no slot has is never looked up and drops
    // out.
    QHash<int, FileDeclaration> declared;
    for (const FileDeclaration &f : declaredFiles())
        declared.insert(f.number, f);
    QList<FileDeclaration> files;
    // Iterating the slots rather than the declarations fixes the order: a declaration of file 36
    // lands between slots 35 and 37, wherever declaredFiles() lists it.
    for (const Slot &slot : fileSlots())
        files.append(declared.contains(slot.number) ? declared.value(slot.number)
                                                    : emptySlot(slot));
    return files;
}

} // namespace run_order

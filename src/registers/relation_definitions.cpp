/*
 * Describes the relation grid forms for entities, budget units, funding sources, economic
 * categories and vehicles. Each function fills a RelationDefinition with the form's names and
 * texts, the select query, the field list with its keys, the grid columns, and, where a court code
 * is checked, the code field and the court table it is checked against. Only the column built with
 * an editor can be typed into, and it is the one shown in bold. The categories also get a
 * calculated description that reads the court sub-element table passed in.
 */
#include "registers/relation_definitions.h"

#include "database/court_table.h"
#include "database/record_view.h"
#include "registers/court_code_state.h"
#include "registers/units_in_use.h"

namespace relation_definitions
{
namespace
{

using Editor = RelationColumn::Editor;

// The navigation hint shared by the funding source, category and vehicle forms.
const QString kNavegacao = QStringLiteral("Setas de Direção = Navegação");
// Used as the fixed background of the category grid's read-only columns.
constexpr int kLightGreen = 12639424; // the product's "money green"

// Takes the column by value and returns it marked bold, so a brace-built column can be flagged
// inside a column list.
RelationColumn bold(RelationColumn column)
{
    column.bold = true;
    return column;
}

} // namespace

// One row per entity. NOME is display-only, so CODAUDESP is the only value written, and the update
// uses WhereAll in place of the default KeyOnly.
RelationDefinition entidades()
{
    RelationDefinition s;
    s.objectName = QStringLiteral("FSagreEntidade");
    s.caption = QStringLiteral("Relacionamento das Entidades Contábeis (KEBA - SAGRES)");
    s.title = QStringLiteral("  Relacionamento do Códigos da Entidade com os Códigos SAGRES");
    s.datasetName = QStringLiteral("cdsEntidade");
    s.table = QStringLiteral("TABEMPRESA");
    s.query = QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP FROM TABEMPRESA ORDER BY EMPRESA");
    s.fields = {FieldDef(QStringLiteral("EMPRESA"), FieldType::Integer).asKey().asRequired(),
                FieldDef(QStringLiteral("NOME"), FieldType::String, 80).asDisplayOnly(),
                FieldDef(QStringLiteral("CODAUDESP"), FieldType::Integer)};
    s.updateMode = CachedDataset::UpdateMode::WhereAll;
    // The first two columns keep the default Editor::None, so only the court code can be typed, as
    // up to 9 digits.
    s.columns = {{QStringLiteral("EMPRESA"), QStringLiteral("Empresa")},
                 {QStringLiteral("NOME"), QStringLiteral("Descrição da Unidade")},
                 bold({QStringLiteral("CODAUDESP"), QStringLiteral("Código SAGRES"),
                       Editor::Digits, 9})};
    // The leading '&' marks the button's keyboard accelerator.
    s.saveText = QStringLiteral("&OK");
    s.helpTopic = QStringLiteral("::/IDH_Topic2240.htm");
    return s;
}

// Units are keyed by PODER, ORGAO and UNIDADE together, while the grid shows CODLO; only units
// whose CODLO comes back from the units-in-use query are listed.
RelationDefinition unidades()
{
    RelationDefinition s;
    s.objectName = QStringLiteral("FSagresUnidade");
    s.caption = QStringLiteral("Relacionamento das Unidades Orçamentárias (KEBA - SAGRES)");
    s.title = QStringLiteral("  Relacionamento das Unidades Orçamentárias [Númeração Livre]");
    s.datasetName = QStringLiteral("cdsUnidade");
    s.table = QStringLiteral("TABUNIDADE");
    // The units in use come from a subquery, never from a list pasted into the text.
    s.query = QStringLiteral("SELECT TABUNIDADE.PODER, TABUNIDADE.ORGAO, TABUNIDADE.UNIDADE,"
                             " TABUNIDADE.CODLO, TABUNIDADE.NOME, TABUNIDADE.CODAUDESP"
                             " FROM TABUNIDADE WHERE TABUNIDADE.CODLO IN"
                             " (SELECT EM_USO.CODLO FROM (%1) EM_USO)"
                             " ORDER BY TABUNIDADE.CODLO")
                  .arg(units_in_use::sql(true));
    s.fields = {FieldDef(QStringLiteral("PODER"), FieldType::String, 2).asKey().asRequired(),
                FieldDef(QStringLiteral("ORGAO"), FieldType::String, 3).asKey().asRequired(),
                FieldDef(QStringLiteral("UNIDADE"), FieldType::String, 2).asKey().asRequired(),
                FieldDef(QStringLiteral("CODLO"), FieldType::String, 8).asDisplayOnly(),
                FieldDef(QStringLiteral("NOME"), FieldType::String, 60).asDisplayOnly(),
                FieldDef(QStringLiteral("CODAUDESP"), FieldType::Integer)};
    s.columns = {{QStringLiteral("CODLO"), QStringLiteral("Unidade")},
                 {QStringLiteral("NOME"), QStringLiteral("Descrição da Unidade Orçamentária")},
                 bold({QStringLiteral("CODAUDESP"), QStringLiteral("Código SAGRES"),
                       Editor::Digits, 5})};
    s.saveText = QStringLiteral("&OK");
    // The hint matches the 5-digit limit of the CODAUDESP editor.
    s.hints = {QStringLiteral("Preencha a Coluna \"Código SAGRES\" com até 5 digitos")};
    return s;
}

// With no updateMode set, the update finds its row by the key VINGRUPO and VINCODIGO. The court
// column comes first, and it is checked against the funding sources court file.
RelationDefinition fontes()
{
    RelationDefinition s;
    s.objectName = QStringLiteral("FrmRelacionarFonte");
    s.caption = QStringLiteral("Relacionamento dos Vinculos de Aplicação com a Tabelas do SAGRES");
    s.title = QStringLiteral("   Relação de Vinculos de Aplicação");
    s.datasetName = QStringLiteral("cdsFonte");
    s.table = QStringLiteral("VINCODIGO");
    // CODIGO joins group and code with a space: group "001" and code "002" give "001 002", seven
    // characters, which matches the field's length of 7.
    s.query = QStringLiteral("SELECT V.VINGRUPO, V.VINCODIGO, (V.VINGRUPO||' '||V.VINCODIGO) AS "
                             "CODIGO, V.VINCODIGONOME AS DESCRICAO, V.VINCODIGO_TCE"
                             " FROM VINCODIGO V ORDER BY V.VINGRUPO, V.VINCODIGO");
    s.fields = {FieldDef(QStringLiteral("VINGRUPO"), FieldType::String, 3).asKey().asRequired(),
                FieldDef(QStringLiteral("VINCODIGO"), FieldType::String, 3).asKey().asRequired(),
                FieldDef(QStringLiteral("CODIGO"), FieldType::String, 7).asDisplayOnly(),
                FieldDef(QStringLiteral("DESCRICAO"), FieldType::String, 40).asDisplayOnly(),
                FieldDef(QStringLiteral("VINCODIGO_TCE"), FieldType::String, 4)};
    s.columns = {bold({QStringLiteral("VINCODIGO_TCE"), QStringLiteral(" SAGRES "), Editor::Text,
                       4}),
                 {QStringLiteral("CODIGO"), QStringLiteral(" Código")},
                 {QStringLiteral("DESCRICAO"), QStringLiteral(" Descrição")}};
    s.codeField = QStringLiteral("VINCODIGO_TCE");
    s.courtFile = CourtTable::kFundingSourcesFile;
    s.helpTopic = QStringLiteral("::/IDH_Topic2250.htm");
    s.hints = {kNavegacao, QStringLiteral("F2 - para Localizar Vinculo")};
    return s;
}

// Takes the three characters from index 10 of a code typed through the mask "0.0.00.00.000", whose
// dots are stored: "1.2.34.56.789" gives "789". A shorter code gives fewer characters or none.
QString subElementoDe(const QString &codTce)
{
    return codTce.mid(10, 3);
}

QString descricaoCategoria(const CourtTable &subElements, const QString &elemento,
                           const QString &codTce)
{
    // There is no description when the court table is not loaded or the code is blank, so the
    // lookup runs only with a table and a code.
    if (!subElements.isLoaded() || court_code::isBlank(codTce))
        return {};
    // The court row is found by the category's element together with the sub-element cut from its
    // court code, and its DESCRICAO is returned.
    return subElements.text(subElements.find({elemento, subElementoDe(codTce)}),
                            QStringLiteral("DESCRICAO"));
}

// subElements is captured as a pointer and dereferenced whenever NDESDO_TCE is calculated, so it
// has to be non-null and outlive the dataset that uses this definition.
RelationDefinition categorias(const CourtTable *subElements)
{
    RelationDefinition s;
    s.objectName = QStringLiteral("FrmRelacionarCATEC");
    s.caption = QStringLiteral("Relacionamento das Categorias Econômicas - SAGRES");
    s.title = QStringLiteral("   Relação de Categorias Econômicas Utilizadas");
    s.datasetName = QStringLiteral("cdsCATEC");
    s.table = QStringLiteral("TABCATEC");
    const QString part = QStringLiteral(
        "SELECT DISTINCT TABCATEC.CATEC, TABCATEC.ELEMENTO, TABCATEC.DESDOBRO, TABCATEC.NOME,"
        " TABCATEC.COD_TCE FROM TABCATEC INNER JOIN DESPES ON DESPES.%1 = TABCATEC.CATEC");
    // A category is listed when expenses use it as CATEC or as CATEC_ANT. UNION drops the
    // duplicate rows that both joins return, and ORDER BY 1, 2 sorts by CATEC and then by
    // ELEMENTO.
    s.query = part.arg(QStringLiteral("CATEC")) + QStringLiteral(" UNION ") +
              part.arg(QStringLiteral("CATEC_ANT")) + QStringLiteral(" ORDER BY 1, 2");
    auto describe = [subElements](const RecordView &row) -> QVariant {
        return descricaoCategoria(*subElements, row.value(QStringLiteral("ELEMENTO")).toString(),
                                  row.value(QStringLiteral("COD_TCE")).toString());
    };
    // Written by its key CATEC alone: one category's court code never reaches another.
    s.fields = {FieldDef(QStringLiteral("CATEC"), FieldType::String, 12).asKey().asRequired(),
                FieldDef(QStringLiteral("ELEMENTO"), FieldType::String, 2).asDisplayOnly(),
                FieldDef(QStringLiteral("DESDOBRO"), FieldType::String, 2).asDisplayOnly(),
                FieldDef(QStringLiteral("NOME"), FieldType::String, 60).asDisplayOnly(),
                FieldDef(QStringLiteral("COD_TCE"), FieldType::String, 14),
                FieldDef(QStringLiteral("NDESDO_TCE"), FieldType::String, 256)
                    .calculatedBy(describe)};
    // Gives a column the fixed light-green background in place of the row colours.
    auto green = [](RelationColumn column) {
        column.colour = kLightGreen;
        return column;
    };
    // The mask column has a length of 0 because the mask alone limits what is typed, and the
    // calculated description is bold but has no editor.
    s.columns = {green({QStringLiteral("CATEC"), QStringLiteral("Categoria KEBA")}),
                 green({QStringLiteral("ELEMENTO"), QStringLiteral("Elem.")}),
                 green({QStringLiteral("DESDOBRO"), QStringLiteral("Desd.")}),
                 green({QStringLiteral("NOME"), QStringLiteral("Descrição da Categoria KEBA")}),
                 bold({QStringLiteral("COD_TCE"), QStringLiteral("Categoria TCE"), Editor::Mask,
                       0, QStringLiteral("0.0.00.00.000;1;_")}),
                 bold({QStringLiteral("NDESDO_TCE"), QStringLiteral("Descrição da Categoria TCE")})};
    s.codeField = QStringLiteral("COD_TCE");
    s.courtFile = CourtTable::kSubElementsFile;
    // Only the code cell is painted, not the whole row, and the current cell turns red only when
    // the code is missing.
    s.redRowWhenCodeBad = false;
    s.redOnlyWhenMissing = true;
    // There is no help topic, so the help button opens the help file at its start.
    s.helpWithoutTopic = true;
    s.savedMessage = QStringLiteral("Arquivos alterados com sucesso!");
    s.hints = {kNavegacao, QStringLiteral("F2 (Duplo Clique)- para Localizar TCE")};
    return s;
}

// Only active vehicles (INATIVO = 0) are listed, keyed by PLACA. The export flag is a S/N check
// box. CODAUDESP is painted by its state but has no court file to be checked against, and its grid
// column has no editor.
RelationDefinition veiculos()
{
    RelationDefinition s;
    s.objectName = QStringLiteral("FrmRelacionarVeiculos");
    s.caption = QStringLiteral("Relacionamento dos Veículos com as Unidades Orçamentárias");
    s.title = QStringLiteral("   Relação de Veículos");
    s.datasetName = QStringLiteral("cdsPLACA");
    s.gridName = QStringLiteral("wwDBGrid2");
    s.table = QStringLiteral("VEICULO");
    s.query = QStringLiteral("SELECT V.EXP_TCE, V.CODAUDESP, V.PLACA, V.ANO, V.MODELO"
                             " FROM VEICULO V WHERE V.INATIVO = 0 ORDER BY V.PLACA");
    s.fields = {FieldDef(QStringLiteral("EXP_TCE"), FieldType::String, 1),
                FieldDef(QStringLiteral("CODAUDESP"), FieldType::Integer),
                FieldDef(QStringLiteral("PLACA"), FieldType::String, 7).asKey().asRequired(),
                FieldDef(QStringLiteral("ANO"), FieldType::String, 4).asDisplayOnly(),
                FieldDef(QStringLiteral("MODELO"), FieldType::String, 45).asDisplayOnly()};
    s.columns = {{QStringLiteral("EXP_TCE"), QStringLiteral("TCE"), Editor::CheckSN},
                 {QStringLiteral("CODAUDESP"), QStringLiteral("UNIDADE")},
                 {QStringLiteral("ANO"), QStringLiteral("ANO")},
                 {QStringLiteral("PLACA"), QStringLiteral("PLACA")},
                 {QStringLiteral("MODELO"), QStringLiteral("MODELO")}};
    s.codeField = QStringLiteral("CODAUDESP");
    s.helpTopic = QStringLiteral("::/IDH_Topic2250.htm");
    s.hints = {kNavegacao, QStringLiteral("F2 - para Localizar Unidade")};
    return s;
}

} // namespace relation_definitions

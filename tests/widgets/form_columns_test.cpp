#include "widgets/form_columns.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

// The rows go in two columns where the width holds two, in one otherwise, each label whole
// and beside its field; the first column holds the first half of the rows.
TEST(FormColumns, TwoColumnsWhereTheyFitOneOtherwiseEachLabelWhole)
{
    FormColumns form(2);
    QList<QLabel *> labels;
    QList<QLineEdit *> fields;
    for (int i = 1; i <= 5; ++i) {
        labels << new QLabel(QStringLiteral("Número de alunos da zona %1:").arg(i));
        fields << new QLineEdit;
        fields.last()->setMinimumWidth(80);
        form.addRow(labels.last(), fields.last());
    }
    const int one = form.minimumSizeHint().width();
    for (const auto &[width, columns] : {std::pair{2 * one + 40, 2}, std::pair{2 * one - 40, 1},
                                         std::pair{one, 1}}) {
        SCOPED_TRACE(width);
        form.resize(width, 400);
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.columns(), columns);
        for (int i = 0; i < labels.size(); ++i) {
            EXPECT_GE(labels[i]->width(), labels[i]->sizeHint().width());
            EXPECT_EQ(labels[i]->geometry().center().y() / 4,
                      fields[i]->geometry().center().y() / 4);
            EXPECT_LE(fields[i]->geometry().right(), form.width());
        }
        // Rows 1 to 3 in the first column, 4 and 5 in the second when there are two.
        EXPECT_EQ(fields[3]->x() > fields[2]->x(), columns == 2);
    }
}

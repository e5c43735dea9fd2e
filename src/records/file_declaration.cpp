/*
 * Computes a declaration's total field width and builds a numbered declaration.
 */
#include "records/file_declaration.h"

int FileDeclaration::fieldWidthSum() const
{
    // A declaration with no fields sums to 0.
    int sum = 0;
    for (const RecordField &f : fields)
        sum += f.width;
    return sum;
}

FileDeclaration FileDeclaration::numbered(int number, const QString &name, const QString &title,
                                          const QString &tipo, int recordLength)
{
    FileDeclaration f;
    f.number = number;
    f.seq = number;
    f.name = name;
    f.title = title;
    f.errorTipo = tipo;
    f.setsAnyData = number <= 21;
    f.recordLength = recordLength;
    return f;
}

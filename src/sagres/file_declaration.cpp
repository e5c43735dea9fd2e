/*
 * Sums the widths of the file's fields; an empty field list gives 0.
 */
#include "sagres/file_declaration.h"

int FileDeclaration::fieldWidthSum() const
{
    int sum = 0;
    for (const FieldSpec &f : fields)
        sum += f.width;
    return sum;
}

#pragma once

#include "database/client_dataset_xml.h"

#include <QString>

// The rows the court gives for three of its tables, which the program writes when the
// table folder lacks them.
namespace court_table_defaults
{

// CODIGO and DESCRICAO, fixed-length text of 256.
XmlPacket fundingSources(); // 12 rows, "05" to "99"
XmlPacket extraRevenue();   // 26 rows, "10000010" to "10000075"
XmlPacket extraExpense();   // 27 rows, "20000010" to "20000076"

} // namespace court_table_defaults

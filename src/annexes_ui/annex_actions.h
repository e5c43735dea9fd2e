#pragma once

#include "annexes_ui/annex_action.h"

// The program's table of what each row of the annex selector does. Rows without an entry
// lead nowhere; each annex adds its row to the table in annex_actions.cpp. The program
// hands the table to the selector it opens.
namespace annex_actions
{

using Action = AnnexAction;

const AnnexActions &table();

} // namespace annex_actions

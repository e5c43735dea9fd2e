#pragma once

#include "records/file_condition.h"

#include <QIcon>

// The four 16-pixel pictures of a file's condition in the status list and its legend.
QIcon statusIcon(FileCondition condition);

#pragma once

#include "records/file_declaration.h"

// Every SAGRES file declared so far, in run order.
QList<FileDeclaration> declaredFiles();

#pragma once

#include "records/file_declaration.h"

// The 43 SAGRES files of a monthly run in their fixed order. A file whose writer is not
// part of the program yet is an empty slot: its status row and an empty file.
namespace run_order
{

constexpr int kFileCount = 43;

struct Slot {
    int number;
    QString name;  // own name, such as "Empenhos.txt"
    QString title; // progress label
};

// The names and progress labels of the 43 files, in run order.
const QList<Slot> &fileSlots();

// A file that writes nothing yet: created empty, "Nenhuma Informação Encontrada".
FileDeclaration emptySlot(const Slot &slot);

// The 43 files in run order: the declared ones where they exist, empty slots elsewhere.
QList<FileDeclaration> allFiles();

} // namespace run_order

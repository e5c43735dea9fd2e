#pragma once

#include "database/client_dataset_xml.h"

class CachedDataset;

// Moves rows between a cached dataset and a client-dataset XML packet, so the court's code
// tables and the program's XML working files can be browsed, filtered, sorted and located
// like any other dataset, and written back in the product's format.
namespace dataset_packet {

// Opens the dataset with the packet's fields (types and widths as the packet declares
// them) and rows, as read: no change is logged.
void load(CachedDataset &dataset, const XmlPacket &packet);

// The dataset's visible rows in their order, with its fields (calculated ones left out).
XmlPacket toPacket(const CachedDataset &dataset);

} // namespace dataset_packet

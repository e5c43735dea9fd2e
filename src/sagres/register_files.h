#pragma once

#include "records/file_declaration.h"

// Files 38 to 43 of the monthly run: the program's own registers (political agents,
// expense authorisers, managers, municipal statistics) and the vehicle fleet with its
// gatehouse readings.
namespace register_files
{

FileDeclaration agentePolitico();
FileDeclaration ordenador();
FileDeclaration gestor();
FileDeclaration dadosEstatisticos();
FileDeclaration veiculos();
FileDeclaration utilizacaoVeiculos();

QList<FileDeclaration> all();

} // namespace register_files

#pragma once
// The windows' own words for what the core reports: the core's texts are English, for the console
// and logs; the windows say everything in Polish, from the kinds and numbers the core gives.
#include <QString>

#include "tables/replace_file.h"
#include "tables/tcstream.h"

// "jest krótszy, niż podają jego liczniki: kończy się w tablicy 5 z 6".
QString PolishDamage(const verbena::StoreDamage& damage);
// The reason of a failed system call ("brak miejsca na dysku"); a code without words of its own
// reads "błąd systemu nr N".
QString PolishSystemError(int error);
// Why a file was not converted or written, with the system's reason when there is one.
QString PolishFileError(verbena::FileError::Kind kind, int systemError);

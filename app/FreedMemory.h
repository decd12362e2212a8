#pragma once

// Hands the heap's free pages back to the system once a large job is over.
// The heap keeps what it frees between blocks still in use, and glibc
// raises its mapping threshold after a large block is freed, so a closed
// project or a finished export would otherwise stay resident.
namespace FreedMemory {

// Returns the free pages of every heap arena to the kernel (glibc's
// malloc_trim), those between blocks still in use too. Called after a
// project is closed and after an export.
void giveBack();

} // namespace FreedMemory

#pragma once

// Hands the heap's free pages back to the system once a large job is over.
// The heap keeps what it frees (ProgramStart::keepFrameMemory: blocks under
// 32 MiB come from it and up to 64 MiB stay free at its top), so a closed
// project or a finished export would otherwise stay resident: an export of
// 50 panels of 1920 x 1080 left about 450 MB of freed pages behind.
namespace FreedMemory {

// Returns the free pages of every heap arena to the kernel (glibc's
// malloc_trim), those between blocks still in use too; the thresholds stay
// as they are. What stays is bounded: the free top of each worker thread's
// arena, which glibc trims only past the 64 MiB threshold (a few MiB per
// arena after an export). Called after a project is closed and after an
// export.
void giveBack();

} // namespace FreedMemory

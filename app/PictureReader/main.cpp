// Makes the asset palette's picture thumbnails for the program, which starts
// it beside itself and sends it picture files' bytes on the descriptor it
// serves (ChildProcessWorker). It ends when the program closes its end.
#include "ChildProcessRun.h"
#include "PictureThumbnail.h"

int main() { serveChildRequests(childRequestsFd, &PictureThumbnail::answer); }

#include "QuillCoreStreams.h"
#include <iostream>

std::ostream* out = &std::cout;

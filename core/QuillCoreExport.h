#pragma once

#define QUILLCORE_API __attribute__((visibility("default")))

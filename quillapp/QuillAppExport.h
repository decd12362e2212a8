/*
 * Exports a marked class or function from the shared library.
 */
#pragma once

#define QUILLAPP_API __attribute__((visibility("default")))

/*
 * Defines the marker that makes classes visible outside the shared library.
 */
#pragma once

#if defined(_WIN32)
#define GLG3D_API __declspec(dllexport)
#else
#define GLG3D_API __attribute__((visibility("default")))
#endif

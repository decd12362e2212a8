// The Qt test executables: the program's precompiled Qt set, GoogleTest and
// QtTest.
#pragma once
#include "QtPrecompiled.h"
#include "TestPrecompiled.h"
#ifdef __cplusplus
#include <QtTest/QTest>
#endif

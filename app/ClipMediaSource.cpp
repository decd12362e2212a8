#include "ClipMediaSource.h"
#include "Application.h"

ClipMediaSource::~ClipMediaSource() = default;

ClipMediaSource* ClipMediaSource::current() { return dynamic_cast<ClipMediaSource*>(Application::current()); }

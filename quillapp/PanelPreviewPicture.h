#pragma once
#include "QuillAppExport.h"
#include <QImage>

class Panel;

// The panel's stored preview decoded as straight RGBA8888; null when it has
// none or it does not decode.
QUILLAPP_API QImage panelPreviewPicture(Panel& panel);

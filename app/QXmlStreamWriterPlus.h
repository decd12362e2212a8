#pragma once
#include <QXmlStreamWriter>

namespace G3D {
class Color3;
class Color4;
class Matrix4;
class Vector2;
class Vector3;
} // namespace G3D

// Qt's XML writer with one element writer per typed value of the stage and
// the settings. Numbers are written with six significant digits in the
// shorter of fixed and exponent form ("0.333333", "1e+06"), flags as "TRUE"
// and "FALSE". Errors of the device show only in hasError().
class QXmlStreamWriterPlus : public QXmlStreamWriter {
public:
    QXmlStreamWriterPlus() = default;
    explicit QXmlStreamWriterPlus(QByteArray* array) : QXmlStreamWriter(array) {}
    explicit QXmlStreamWriterPlus(QIODevice* device) : QXmlStreamWriter(device) {}
    explicit QXmlStreamWriterPlus(QString* string) : QXmlStreamWriter(string) {}
    virtual ~QXmlStreamWriterPlus();

    // The one number form of every XML document the program writes.
    static QString number(double value);

    void writeBoolElement(const QString& name, const bool& value);
    // Children "red", "green", "blue" (and "alpha").
    void writeColor3Element(const QString& name, const G3D::Color3& color);
    void writeColor4Element(const QString& name, const G3D::Color4& color);
    // Children "x", "y" (and "z").
    void writeVector2Element(const QString& name, const G3D::Vector2& vector);
    void writeVector3Element(const QString& name, const G3D::Vector3& vector);
    // Sixteen children "e<row><column>", written column by column so a
    // reader that goes by position reads columns first.
    void writeMatrix4Element(const QString& name, const G3D::Matrix4& matrix);
};

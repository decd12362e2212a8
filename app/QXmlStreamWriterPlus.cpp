/*
 * Writes typed values as XML elements on top of Qt's stream writer. Compound values become a
 * parent element with one text child per component, and their components go through number(), so
 * they share one text form. Start and end calls must stay paired, or whatever is written next
 * would nest inside the value.
 */
#include "QXmlStreamWriterPlus.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"

QXmlStreamWriterPlus::~QXmlStreamWriterPlus() = default;

// Digits beyond the sixth are lost: 1234567 and 1234568 both come out as "1.23457e+06", so a value
// read back may differ slightly.
QString QXmlStreamWriterPlus::number(double value) { return QString::number(value, 'g', 6); }

void QXmlStreamWriterPlus::writeBoolElement(const QString& name, const bool& value) {
    writeTextElement(name, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// Channels are written as the colour holds them, without scaling to 0 to 255.
void QXmlStreamWriterPlus::writeColor3Element(const QString& name, const G3D::Color3& color) {
    writeStartElement(name);
    writeTextElement(QStringLiteral("red"), number(color.r));
    writeTextElement(QStringLiteral("green"), number(color.g));
    writeTextElement(QStringLiteral("blue"), number(color.b));
    writeEndElement();
}

void QXmlStreamWriterPlus::writeColor4Element(const QString& name, const G3D::Color4& color) {
    writeStartElement(name);
    writeTextElement(QStringLiteral("red"), number(color.r));
    writeTextElement(QStringLiteral("green"), number(color.g));
    writeTextElement(QStringLiteral("blue"), number(color.b));
    writeTextElement(QStringLiteral("alpha"), number(color.a));
    writeEndElement();
}

void QXmlStreamWriterPlus::writeVector2Element(const QString& name, const G3D::Vector2& vector) {
    writeStartElement(name);
    writeTextElement(QStringLiteral("x"), number(vector.x));
    writeTextElement(QStringLiteral("y"), number(vector.y));
    writeEndElement();
}

void QXmlStreamWriterPlus::writeVector3Element(const QString& name, const G3D::Vector3& vector) {
    writeStartElement(name);
    writeTextElement(QStringLiteral("x"), number(vector.x));
    writeTextElement(QStringLiteral("y"), number(vector.y));
    writeTextElement(QStringLiteral("z"), number(vector.z));
    writeEndElement();
}

void QXmlStreamWriterPlus::writeMatrix4Element(const QString& name, const G3D::Matrix4& matrix) {
    writeStartElement(name);
    // The column is the outer loop, giving e00, e10, e20, e30, e01 and so on; counted from zero, a
    // child stands at 4 * column + row, so e21 is at position 6.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            writeTextElement(QStringLiteral("e%1%2").arg(row).arg(column), number(matrix[row][column]));
    writeEndElement();
}

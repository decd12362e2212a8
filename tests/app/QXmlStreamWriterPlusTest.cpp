// The typed element writers: exact text of each value form, element order,
// and the number form shared by every XML document the program writes.
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "QXmlStreamWriterPlus.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

// What one writer call leaves, without the document's declaration.
QString written(const std::function<void(QXmlStreamWriterPlus&)>& write) {
    // The writer keeps a pointer to this string, so the string is declared first and destroyed
    // last.
    QString text;
    QXmlStreamWriterPlus writer(&text);
    write(writer);
    return text;
}

} // namespace

// A value keeps the plain form while its decimal exponent lies between -4 and 5: 100000 stays as
// it is, 1000000 becomes 1e+06, and -0.0001 stays plain while 0.0000001 becomes 1e-07. Digits past
// the sixth are rounded, so 1234567 gives 1.23457e+06.
TEST(QXmlStreamWriterPlus, NumbersHaveSixSignificantDigitsInTheShorterForm) {
    const struct {
        // Float inputs widen to double here. 1.0f / 3.0f is about 0.33333334, and six digits cut
        // that off before the float error shows.
        double value;
        const char* text;
    } cases[] = {{1.0, "1"},         {0.5, "0.5"},       {0.25, "0.25"},           {1.0f / 3.0f, "0.333333"},
                 {100000, "100000"}, {1000000, "1e+06"}, {1234567, "1.23457e+06"}, {0.0000001, "1e-07"},
                 {-2.5, "-2.5"},     {0.0, "0"},         {-0.0001, "-0.0001"},     {35.0f, "35"}};
    for (const auto& c : cases) EXPECT_EQ(QXmlStreamWriterPlus::number(c.value).toStdString(), c.text) << c.value;
}

TEST(QXmlStreamWriterPlus, EachTypedValueIsOneElementWithItsChildrenInOrder) {
    const struct {
        const char* what;
        std::function<void(QXmlStreamWriterPlus&)> write;
        // The whole output is compared, so a swapped child, an extra attribute or a stray space
        // between elements fails the row.
        const char* text;
    } cases[] = {
        {"true", [](auto& w) { w.writeBoolElement("visible", true); }, "<visible>TRUE</visible>"},
        {"false", [](auto& w) { w.writeBoolElement("visible", false); }, "<visible>FALSE</visible>"},
        {"colour", [](auto& w) { w.writeColor3Element("color", G3D::Color3(0.5f, 1.0f, 0.0f)); },
         "<color><red>0.5</red><green>1</green><blue>0</blue></color>"},
        {"colour with alpha", [](auto& w) { w.writeColor4Element("c", G3D::Color4(0.1f, 0.2f, 0.3f, 0.25f)); },
         "<c><red>0.1</red><green>0.2</green><blue>0.3</blue><alpha>0.25</alpha></c>"},
        {"vector2", [](auto& w) { w.writeVector2Element("v", G3D::Vector2(-1.5f, 1e6f)); },
         "<v><x>-1.5</x><y>1e+06</y></v>"},
        {"vector3", [](auto& w) { w.writeVector3Element("p", G3D::Vector3(1.0f / 3.0f, 100000.0f, 2.0f)); },
         "<p><x>0.333333</x><y>100000</y><z>2</z></p>"},
        {"identity", [](auto& w) { w.writeMatrix4Element("m", G3D::Matrix4::identity()); },
         "<m><e00>1</e00><e10>0</e10><e20>0</e20><e30>0</e30><e01>0</e01><e11>1</e11><e21>0</e21><e31>0</e31>"
         "<e02>0</e02><e12>0</e12><e22>1</e22><e32>0</e32><e03>0</e03><e13>0</e13><e23>0</e23><e33>1</e33></m>"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.write).toStdString(), c.text) << c.what;
}

TEST(QXmlStreamWriterPlus, MatrixChildrenNameTheirRowAndColumnAndGoColumnsFirst) {
    G3D::Matrix4 m;
    // Each cell gets a value that matches its own name: row 1, column 3 holds 13 and must come out
    // as <e13>13</e13>. A transposed write would put 31 there, which the identity matrix cannot
    // reveal because it is symmetric.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = float(10 * r + c);
    // A translation shows in column 3, whatever the order of writing.
    const std::string text = written([&](auto& w) { w.writeMatrix4Element("m", m); }).toStdString();
    std::string expected = "<m>";
    // The column is the outer loop, so the expected names run e00, e10, e20, e30, e01 and so on.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            const std::string name = "e" + std::to_string(r) + std::to_string(c);
            expected += "<" + name + ">" + std::to_string(10 * r + c) + "</" + name + ">";
        }
    EXPECT_EQ(text, expected + "</m>");
}

TEST(QXmlStreamWriterPlus, LayoutComesOnlyFromTheAutoFormattingSetting) {
    const QString text = written([](auto& w) {
        // This must come before the first element, since it affects only what is written
        // afterwards. The other tests leave it unset and expect no white space.
        w.setAutoFormatting(true);
        w.writeVector2Element("v", G3D::Vector2(1, 2));
    });
    EXPECT_EQ(text.toStdString(), "\n<v>\n    <x>1</x>\n    <y>2</y>\n</v>");
}

/*
 * Turns the live state of an OpenGL context into text that reads like the GL calls behind it.
 * getOpenGLState builds one string section by section, pulling values through small glGet wrappers
 * and turning enum values into names through a sorted table. The texture, buffer and vertex
 * attribute helpers each produce a part of that string and can also be called alone. The state
 * queries need a current context with its entry points loaded, while the name lookup touches no
 * GL. What the functions share is the constant table and banner, plus one static buffer for values
 * without a name.
 */
#include "GLG3DCORE/getOpenGLState.h"
#include "G3D/stringutils.h"
#include "GLG3DCORE/glcalls.h"
#include <glad/gl.h>
#include <algorithm>
#include <cstdio>
#include <iterator>

namespace G3D::Core {

namespace {

// One row of the name table. The names are string literals, so a pointer that GLenumToString
// returns from a row stays valid for the whole run, unlike its answer for a value without a row.
struct EnumName {
    GLenum value;
    const char* name;
};

// Sorted by value. Where GL gives a value several names, the one chosen
// here is the one messages use.
const EnumName kEnumNames[] = {{0x0000, "GL_ZERO"},
                               {0x0001, "GL_ONE"},
                               {0x0003, "GL_LINE_STRIP"},
                               {0x0004, "GL_TRIANGLES"},
                               {0x0005, "GL_TRIANGLE_STRIP"},
                               {0x0006, "GL_TRIANGLE_FAN"},
                               {0x0200, "GL_NEVER"},
                               {0x0201, "GL_LESS"},
                               {0x0202, "GL_EQUAL"},
                               {0x0203, "GL_LEQUAL"},
                               {0x0204, "GL_GREATER"},
                               {0x0205, "GL_NOTEQUAL"},
                               {0x0206, "GL_GEQUAL"},
                               {0x0207, "GL_ALWAYS"},
                               {0x0300, "GL_SRC_COLOR"},
                               {0x0301, "GL_ONE_MINUS_SRC_COLOR"},
                               {0x0302, "GL_SRC_ALPHA"},
                               {0x0303, "GL_ONE_MINUS_SRC_ALPHA"},
                               {0x0400, "GL_STENCIL_BUFFER_BIT"},
                               {0x0401, "GL_FRONT_RIGHT"},
                               {0x0402, "GL_BACK_LEFT"},
                               {0x0403, "GL_BACK_RIGHT"},
                               {0x0404, "GL_FRONT"},
                               {0x0405, "GL_BACK"},
                               {0x0406, "GL_LEFT"},
                               {0x0407, "GL_RIGHT"},
                               {0x0408, "GL_FRONT_AND_BACK"},
                               {0x0500, "GL_INVALID_ENUM"},
                               {0x0501, "GL_INVALID_VALUE"},
                               {0x0502, "GL_INVALID_OPERATION"},
                               {0x0505, "GL_OUT_OF_MEMORY"},
                               {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
                               {0x0900, "GL_CW"},
                               {0x0901, "GL_CCW"},
                               {0x0B11, "GL_POINT_SIZE"},
                               {0x0B12, "GL_POINT_SIZE_RANGE"},
                               {0x0B13, "GL_POINT_SIZE_GRANULARITY"},
                               {0x0B20, "GL_LINE_SMOOTH"},
                               {0x0B21, "GL_LINE_WIDTH"},
                               {0x0B41, "GL_POLYGON_SMOOTH"},
                               {0x0B44, "GL_CULL_FACE"},
                               {0x0B71, "GL_DEPTH_TEST"},
                               {0x0B90, "GL_STENCIL_TEST"},
                               {0x0BD0, "GL_DITHER"},
                               {0x0BE0, "GL_BLEND_DST"},
                               {0x0BE1, "GL_BLEND_SRC"},
                               {0x0BE2, "GL_BLEND"},
                               {0x0BF2, "GL_COLOR_LOGIC_OP"},
                               {0x0C11, "GL_SCISSOR_TEST"},
                               {0x0D33, "GL_MAX_TEXTURE_SIZE"},
                               {0x0DE0, "GL_TEXTURE_1D"},
                               {0x0DE1, "GL_TEXTURE_2D"},
                               {0x1001, "GL_TEXTURE_HEIGHT"},
                               {0x1003, "GL_TEXTURE_INTERNAL_FORMAT"},
                               {0x1004, "GL_TEXTURE_BORDER_COLOR"},
                               {0x1100, "GL_DONT_CARE"},
                               {0x1101, "GL_FASTEST"},
                               {0x1102, "GL_NICEST"},
                               {0x1400, "GL_BYTE"},
                               {0x1401, "GL_UNSIGNED_BYTE"},
                               {0x1402, "GL_SHORT"},
                               {0x1403, "GL_UNSIGNED_SHORT"},
                               {0x1404, "GL_INT"},
                               {0x1405, "GL_UNSIGNED_INT"},
                               {0x1406, "GL_FLOAT"},
                               {0x140A, "GL_DOUBLE"},
                               {0x1500, "GL_CLEAR"},
                               {0x1501, "GL_AND"},
                               {0x1502, "GL_AND_REVERSE"},
                               {0x1503, "GL_COPY"},
                               {0x1504, "GL_AND_INVERTED"},
                               {0x1505, "GL_NOOP"},
                               {0x1506, "GL_XOR"},
                               {0x1507, "GL_OR"},
                               {0x1508, "GL_NOR"},
                               {0x1509, "GL_EQUIV"},
                               {0x150A, "GL_INVERT"},
                               {0x150B, "GL_OR_REVERSE"},
                               {0x150C, "GL_COPY_INVERTED"},
                               {0x150D, "GL_OR_INVERTED"},
                               {0x150E, "GL_NAND"},
                               {0x150F, "GL_SET"},
                               {0x1702, "GL_TEXTURE"},
                               {0x1800, "GL_COLOR"},
                               {0x1801, "GL_DEPTH"},
                               {0x1802, "GL_STENCIL"},
                               {0x1901, "GL_STENCIL_INDEX"},
                               {0x1902, "GL_DEPTH_COMPONENT"},
                               {0x1903, "GL_RED"},
                               {0x1904, "GL_GREEN"},
                               {0x1905, "GL_BLUE"},
                               {0x1906, "GL_ALPHA"},
                               {0x1907, "GL_RGB"},
                               {0x1908, "GL_RGBA"},
                               {0x1B00, "GL_POINT"},
                               {0x1B01, "GL_LINE"},
                               {0x1B02, "GL_FILL"},
                               {0x1E00, "GL_KEEP"},
                               {0x1E01, "GL_REPLACE"},
                               {0x1E02, "GL_INCR"},
                               {0x1E03, "GL_DECR"},
                               {0x1F00, "GL_VENDOR"},
                               {0x1F01, "GL_RENDERER"},
                               {0x1F02, "GL_VERSION"},
                               {0x1F03, "GL_EXTENSIONS"},
                               {0x2600, "GL_NEAREST"},
                               {0x2601, "GL_LINEAR"},
                               {0x2700, "GL_NEAREST_MIPMAP_NEAREST"},
                               {0x2701, "GL_LINEAR_MIPMAP_NEAREST"},
                               {0x2702, "GL_NEAREST_MIPMAP_LINEAR"},
                               {0x2703, "GL_LINEAR_MIPMAP_LINEAR"},
                               {0x2800, "GL_TEXTURE_MAG_FILTER"},
                               {0x2801, "GL_TEXTURE_MIN_FILTER"},
                               {0x2802, "GL_TEXTURE_WRAP_S"},
                               {0x2803, "GL_TEXTURE_WRAP_T"},
                               {0x2901, "GL_REPEAT"},
                               {0x2A00, "GL_POLYGON_OFFSET_UNITS"},
                               {0x2A01, "GL_POLYGON_OFFSET_POINT"},
                               {0x2A02, "GL_POLYGON_OFFSET_LINE"},
                               {0x8037, "GL_POLYGON_OFFSET_FILL"},
                               {0x8038, "GL_POLYGON_OFFSET_FACTOR"},
                               {0x8068, "GL_TEXTURE_BINDING_1D"},
                               {0x8069, "GL_TEXTURE_BINDING_2D"},
                               {0x806A, "GL_TEXTURE_BINDING_3D"},
                               {0x806F, "GL_TEXTURE_3D"},
                               {0x8072, "GL_TEXTURE_WRAP_R"},
                               {0x812F, "GL_CLAMP_TO_EDGE"},
                               {0x84F5, "GL_TEXTURE_RECTANGLE"},
                               {0x8513, "GL_TEXTURE_CUBE_MAP"},
                               {0x8892, "GL_ARRAY_BUFFER"},
                               {0x8893, "GL_ELEMENT_ARRAY_BUFFER"},
                               {0x8894, "GL_ARRAY_BUFFER_BINDING"},
                               {0x8895, "GL_ELEMENT_ARRAY_BUFFER_BINDING"},
                               {0x88E0, "GL_STREAM_DRAW"},
                               {0x88E1, "GL_STREAM_READ"},
                               {0x88E2, "GL_STREAM_COPY"},
                               {0x88E4, "GL_STATIC_DRAW"},
                               {0x88E5, "GL_STATIC_READ"},
                               {0x88E6, "GL_STATIC_COPY"},
                               {0x88E8, "GL_DYNAMIC_DRAW"},
                               {0x88E9, "GL_DYNAMIC_READ"},
                               {0x88EA, "GL_DYNAMIC_COPY"},
                               {0x88EB, "GL_PIXEL_PACK_BUFFER"},
                               {0x88EC, "GL_PIXEL_UNPACK_BUFFER"},
                               {0x88ED, "GL_PIXEL_PACK_BUFFER_BINDING"},
                               {0x88EF, "GL_PIXEL_UNPACK_BUFFER_BINDING"},
                               {0x8A11, "GL_UNIFORM_BUFFER"},
                               {0x8A28, "GL_UNIFORM_BUFFER_BINDING"},
                               {0x8B50, "GL_FLOAT_VEC2"},
                               {0x8B51, "GL_FLOAT_VEC3"},
                               {0x8B52, "GL_FLOAT_VEC4"},
                               {0x8B53, "GL_INT_VEC2"},
                               {0x8B54, "GL_INT_VEC3"},
                               {0x8B55, "GL_INT_VEC4"},
                               {0x8B56, "GL_BOOL"},
                               {0x8B57, "GL_BOOL_VEC2"},
                               {0x8B58, "GL_BOOL_VEC3"},
                               {0x8B59, "GL_BOOL_VEC4"},
                               {0x8B5A, "GL_FLOAT_MAT2"},
                               {0x8B5B, "GL_FLOAT_MAT3"},
                               {0x8B5C, "GL_FLOAT_MAT4"},
                               {0x8B5D, "GL_SAMPLER_1D"},
                               {0x8B5E, "GL_SAMPLER_2D"},
                               {0x8B5F, "GL_SAMPLER_3D"},
                               {0x8B60, "GL_SAMPLER_CUBE"},
                               {0x8B61, "GL_SAMPLER_1D_SHADOW"},
                               {0x8B62, "GL_SAMPLER_2D_SHADOW"},
                               {0x8B63, "GL_SAMPLER_2D_RECT"},
                               {0x8B64, "GL_SAMPLER_2D_RECT_SHADOW"},
                               {0x8C18, "GL_TEXTURE_1D_ARRAY"},
                               {0x8C1A, "GL_TEXTURE_2D_ARRAY"},
                               {0x8C8E, "GL_TRANSFORM_FEEDBACK_BUFFER"},
                               {0x8C8F, "GL_TRANSFORM_FEEDBACK_BUFFER_BINDING"},
                               {0x8CD5, "GL_FRAMEBUFFER_COMPLETE"},
                               {0x8CD6, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
                               {0x8CD7, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
                               {0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
                               {0x8CDC, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
                               {0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED"},
                               {0x8CE0, "GL_COLOR_ATTACHMENT0"},
                               {0x8CE1, "GL_COLOR_ATTACHMENT1"},
                               {0x8CE2, "GL_COLOR_ATTACHMENT2"},
                               {0x8CE3, "GL_COLOR_ATTACHMENT3"},
                               {0x8CE4, "GL_COLOR_ATTACHMENT4"},
                               {0x8CE5, "GL_COLOR_ATTACHMENT5"},
                               {0x8CE6, "GL_COLOR_ATTACHMENT6"},
                               {0x8CE7, "GL_COLOR_ATTACHMENT7"},
                               {0x8CE8, "GL_COLOR_ATTACHMENT8"},
                               {0x8CE9, "GL_COLOR_ATTACHMENT9"},
                               {0x8CEA, "GL_COLOR_ATTACHMENT10"},
                               {0x8CEB, "GL_COLOR_ATTACHMENT11"},
                               {0x8CEC, "GL_COLOR_ATTACHMENT12"},
                               {0x8CED, "GL_COLOR_ATTACHMENT13"},
                               {0x8CEE, "GL_COLOR_ATTACHMENT14"},
                               {0x8CEF, "GL_COLOR_ATTACHMENT15"},
                               {0x8D00, "GL_DEPTH_ATTACHMENT"},
                               {0x8D20, "GL_STENCIL_ATTACHMENT"},
                               {0x8DC0, "GL_SAMPLER_1D_ARRAY"},
                               {0x8DC1, "GL_SAMPLER_2D_ARRAY"},
                               {0x8DC2, "GL_SAMPLER_BUFFER"},
                               {0x8DC3, "GL_SAMPLER_1D_ARRAY_SHADOW"},
                               {0x8DC4, "GL_SAMPLER_2D_ARRAY_SHADOW"},
                               {0x8DC5, "GL_SAMPLER_CUBE_SHADOW"},
                               {0x8DC9, "GL_INT_SAMPLER_1D"},
                               {0x8DCA, "GL_INT_SAMPLER_2D"},
                               {0x8DCB, "GL_INT_SAMPLER_3D"},
                               {0x8DCC, "GL_INT_SAMPLER_CUBE"},
                               {0x8DCE, "GL_INT_SAMPLER_1D_ARRAY"},
                               {0x8DCF, "GL_INT_SAMPLER_2D_ARRAY"},
                               {0x8DD0, "GL_INT_SAMPLER_BUFFER"},
                               {0x8DD1, "GL_UNSIGNED_INT_SAMPLER_1D"},
                               {0x8DD2, "GL_UNSIGNED_INT_SAMPLER_2D"},
                               {0x8DD3, "GL_UNSIGNED_INT_SAMPLER_3D"},
                               {0x8DD4, "GL_UNSIGNED_INT_SAMPLER_CUBE"},
                               {0x8DD6, "GL_UNSIGNED_INT_SAMPLER_1D_ARRAY"},
                               {0x8DD7, "GL_UNSIGNED_INT_SAMPLER_2D_ARRAY"},
                               {0x8DD8, "GL_UNSIGNED_INT_SAMPLER_BUFFER"},
                               {0x911A, "GL_ALREADY_SIGNALED"},
                               {0x911B, "GL_TIMEOUT_EXPIRED"},
                               {0x911C, "GL_CONDITION_SATISFIED"},
                               {0x911D, "GL_WAIT_FAILED"}};

// The parentheses matter: with braces, std::string would take 67 and '/' as a list of two
// characters and give "C/" in place of 67 slashes. The string is built during static
// initialization, so getOpenGLState must not be called from the static initializers of another
// file.
const std::string kBanner = std::string(67, '/') + "\n";

// Reads the switch as a boolean and writes it as a call, so a depth test that is on gives
// "glEnable(GL_DEPTH_TEST);" and a newline. The flag starts as GL_FALSE because a failed GL query
// writes nothing; a capability the context refuses is thus shown as glDisable. There is room for
// one value, so pname must be single-valued state.
std::string enableLine(GLenum capability) {
    GLboolean on = GL_FALSE;
    glGetBooleanv(capability, &on);
    return format("%s(%s);\n", on ? "glEnable" : "glDisable", GLenumToString(capability));
}

// Asks GL the same question as enableLine but returns the answer, so that getOpenGLState can leave
// out the settings of a feature that is off. A refused query counts as off here too, which keeps
// the two in agreement.
bool isEnabled(GLenum capability) {
    GLboolean on = GL_FALSE;
    glGetBooleanv(capability, &on);
    return on != GL_FALSE;
}

} // namespace

// This is a binary search over kEnumNames, so a new row must go in at its place by value, or
// lookups of other rows can fail. A value has one name wherever it is used: 0 comes back as
// GL_ZERO even where the GL call would take GL_NONE.
const char* GLenumToString(GLenum e) {
    const auto it = std::lower_bound(std::begin(kEnumNames), std::end(kEnumNames), e,
                                     [](const EnumName& n, GLenum v) { return n.value < v; });
    // lower_bound gives the first row that is not below e, which need not be a match. For 0x0002
    // it stops at the 0x0003 row, the values differ and the text becomes "?0x2?". A value above
    // the last row, 0x911D, gives the end, which must be ruled out before it is read.
    if (it != std::end(kEnumNames) && it->value == e) return it->name;
    // The longest text is "?0xffffffff?", 12 characters and the terminating zero, so 32 bytes hold
    // any 32-bit value. The buffer is static so that the returned pointer outlives the call, which
    // also means that all threads share it.
    static char unknown[32];
    std::snprintf(unknown, sizeof(unknown), "?0x%x?", e);
    return unknown;
}

// GL writes as many values as pname has, not as many as the caller wants, so the array leaves room
// and only the first is returned. A pname with more than 32 values must not be passed. The array
// starts zeroed, so a query that GL refuses gives 0.
float glGetFloat(GLenum pname) {
    float v[32] = {};
    glGetFloatv(pname, v);
    return v[0];
}

// GL turns numeric state into a boolean by comparing it with zero, so a pname holding 0 gives
// false and one holding 7 gives true. The limit of 32 values holds here as well.
bool glGetBoolean(GLenum pname) {
    GLboolean v[32] = {};
    glGetBooleanv(pname, v);
    return v[0] != GL_FALSE;
}

// Depth and colour values need this or glGetFloat rather than glGetInteger. GL stretches them over
// the whole integer range when asked for integers, so a clear depth of 1.0 would come back as
// 2147483647 and not as 1.
double glGetDouble(GLenum pname) {
    double v[32] = {};
    glGetDoublev(pname, v);
    return v[0];
}

// bindingQuery and target have to name the same binding point, such as GL_ARRAY_BUFFER_BINDING
// with GL_ARRAY_BUFFER. The first tells which buffer is bound and the second is what its size and
// usage are read through, so a mixed pair would put the number of one buffer beside the figures of
// another.
std::string getBufferBindingState(GLenum bindingQuery, GLenum target) {
    const int buffer = glGetInteger(bindingQuery);
    std::string s = format("glBindBuffer(%s,%d);\n", GLenumToString(target), buffer);
    // Buffer 0 means that nothing is bound, and asking for its size or usage would raise
    // GL_INVALID_OPERATION. The text then ends after the glBindBuffer line.
    if (buffer != 0) {
        GLint size = 0, usage = 0;
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        glGetBufferParameteriv(target, GL_BUFFER_USAGE, &usage);
        // The contents are not read back, so NULL stands where the data pointer would be. A buffer
        // of 4096 bytes with usage 0x88E4 shows 4096 and GL_STATIC_DRAW.
        s += format("glBufferData(%s, %d, NULL, %s)\n", GLenumToString(target), size, GLenumToString(GLenum(usage)));
    }
    return s;
}

// Describes one generic vertex attribute. index must be at least 0 and below
// GL_MAX_VERTEX_ATTRIBS. The cast turns -1 into 4294967295, which GL refuses; enabled then keeps
// its 0 and the attribute reads as disabled.
std::string getVertexAttributeState(int index) {
    const GLuint i = GLuint(index);
    GLuint enabled = 0;
    glGetVertexAttribIuiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    std::string s =
        format("%s(%d);\n", enabled ? "glEnableVertexAttributeArray" : "glDisableVertexAttributeArray", index);
    // A disabled array contributes just the one line above; its size, type, stride and pointer are
    // neither queried nor shown.
    if (enabled) {
        GLuint size = 0, type = 0, normalized = 0, stride = 0;
        glGetVertexAttribIuiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribIuiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribIuiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribIuiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        // GL hands pointers out through a query of their own. If a buffer was bound to
        // GL_ARRAY_BUFFER when the attribute was set, the value is a byte offset into that buffer
        // and not an address, so it is for printing and must not be dereferenced.
        void* pointer = nullptr;
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // Three floats per vertex show as size 3 and GL_FLOAT, from type 0x1406. A type that has
        // no row in the table, such as 0x140B, shows as "?0x140b?". The stride is the number given
        // when the attribute was set, so 0 here stands for tightly packed data.
        s += format("glVertexAttribPointer(%d, %d, %s, %s, %d, %p);\n", index, int(size), GLenumToString(type),
                    normalized ? "true" : "false", int(stride), pointer);
    }
    return s;
}

// Covers the active texture unit alone, since that is the one GL answers binding and parameter
// queries for. With showDisabled each target gets a block with its binding and wrap modes; without
// it a single line of glDisable calls follows the heading and GL is not asked at all.
std::string getTextureState(bool showDisabled) {
    // The fixed-function texture targets are no capabilities of a core
    // context; asking would only raise GL errors, so they count as disabled.
    static const GLenum targets[3] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D};
    // Runs parallel to targets: entry t must be the query for the texture bound to targets[t],
    // because the loop below uses one index for both.
    static const GLenum bindings[3] = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_3D};
    std::string s = "//NO MULTITEXTURE\n";
    if (showDisabled) {
        for (int t = 0; t < 3; ++t) {
            s += format("glDisable(%s);\n", GLenumToString(targets[t]));
            s += format("glBindTexture(%s, %d);\n", GLenumToString(targets[t]), glGetInteger(bindings[t]));
            // These are the settings of the texture bound to the target, or of the target's
            // default texture when the binding printed above is 0.
            for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
                // The target and the parameter both have rows in the table, so only the wrap mode
                // can end up in the shared buffer of GLenumToString and one format call never
                // needs it twice. A mode of 0x2901 reads GL_REPEAT, while 0x8370, which has no
                // row, reads "?0x8370?".
                s += format("glTexParameteri(%s, %s, %s);\n", GLenumToString(targets[t]), GLenumToString(p),
                            GLenumToString(GLenum(glGetTexParameter(targets[t], p))));
            }
            s += "\n";
        }
    } else {
        for (GLenum t : targets) s += format("glDisable(%s); ", GLenumToString(t));
    }
    return s + "\n";
}

// Each section is read from GL at the moment it is written, so the context must stay current and
// unchanged for the whole call. showDisabled decides whether the blend, depth and stencil
// functions are listed while their feature is off, and how much getTextureState writes.
std::string getOpenGLState(bool showDisabled) {
    std::string s;
    s += kBanner + "//                         Matrices                              //\n\n";
    s += kBanner + "//                         Lighting                              //\n\n";
    s += kBanner + "//                         Clipping                              //\n\n";
    s += kBanner + "//                         Textures                              //\n\n";
    s += getTextureState(showDisabled);

    s += kBanner + "//                          Other                                //\n\n";
    // GL_VIEWPORT writes four values: x, y, width and height. %g drops needless decimals, so a
    // 1280 by 720 viewport at the origin reads "glViewport(0, 0, 1280, 720);".
    double viewport[4] = {};
    glGetDoublev(GL_VIEWPORT, viewport);
    s += format("glViewport(%g, %g, %g, %g);\n\n", viewport[0], viewport[1], viewport[2], viewport[3]);
    s += enableLine(GL_COLOR_LOGIC_OP);
    // Read as doubles because an integer query would scale the components, making 1.0 the largest
    // int. A component of 0.25 prints as 0.25.
    double clear[4] = {};
    glGetDoublev(GL_COLOR_CLEAR_VALUE, clear);
    s += format("glClearColor(%g, %g, %g, %g);\n", clear[0], clear[1], clear[2], clear[3]);
    // The query writes one boolean for each of red, green, blue and alpha, so the array needs all
    // four places. With every channel writable the line reads "glColorMask(1, 1, 1, 1);".
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    s += format("glColorMask(%d, %d, %d, %d);\n", mask[0], mask[1], mask[2], mask[3]);
    s += "\n";
    s += enableLine(GL_BLEND);
    // With showDisabled false and blending off, the glDisable line from enableLine is all that
    // appears about blending.
    if (showDisabled || isEnabled(GL_BLEND)) {
        s += format("glBlendFunc(%s, %s);\n", GLenumToString(GLenum(glGetInteger(GL_BLEND_SRC))),
                    GLenumToString(GLenum(glGetInteger(GL_BLEND_DST))));
        s += "\n";
    }

    s += kBanner + "//                      Depth Buffer                             //\n\n";
    s += enableLine(GL_DEPTH_TEST);
    if (showDisabled || isEnabled(GL_DEPTH_TEST)) {
        s += format("glDepthFunc(%s);\n", GLenumToString(GLenum(glGetInteger(GL_DEPTH_FUNC))));
    }
    // The clear depth, write mask and range stand outside the condition because they count even
    // with the depth test off: glClear uses the first two, and the range still maps depth to
    // window coordinates.
    s += format("glClearDepth(%g);\n", glGetDouble(GL_DEPTH_CLEAR_VALUE));
    s += format("glDepthMask(%d);\n", int(glGetBoolean(GL_DEPTH_WRITEMASK)));
    float range[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, range);
    s += format("glDepthRange(%g, %g);\n", double(range[0]), double(range[1]));
    s += "\n";

    s += std::string(71, '/') + "\n// Stencil\n\n";
    s += enableLine(GL_STENCIL_TEST);
    // Printed in hexadecimal, as the write mask below is, so single bits can be read off: a clear
    // value of 128 shows as 0x80.
    s += format("glClearStencil(0x%x);\n", unsigned(glGetInteger(GL_STENCIL_CLEAR_VALUE)));
    if (showDisabled || isEnabled(GL_STENCIL_TEST)) {
        s += format("glStencilFunc(%s, %d, %d);\n", GLenumToString(GLenum(glGetInteger(GL_STENCIL_FUNC))),
                    glGetInteger(GL_STENCIL_REF), glGetInteger(GL_STENCIL_VALUE_MASK));
    }
    // These queries, like those for the function above, return the front-face state; values set
    // apart for back faces have pnames of their own and do not appear. The operations are listed
    // whether or not the stencil test is on.
    s += format("glStencilOp(%s, %s, %s);\n", GLenumToString(GLenum(glGetInteger(GL_STENCIL_FAIL))),
                GLenumToString(GLenum(glGetInteger(GL_STENCIL_PASS_DEPTH_FAIL))),
                GLenumToString(GLenum(glGetInteger(GL_STENCIL_PASS_DEPTH_PASS))));
    s += format("glStencilMask(0x%x);\n", unsigned(glGetInteger(GL_STENCIL_WRITEMASK)));
    s += "\n\n";

    // The read buffer belongs to the framebuffer bound for reading. With a framebuffer object it
    // is typically a colour attachment, so 0x8CE0 prints as GL_COLOR_ATTACHMENT0, and a read
    // buffer of GL_NONE prints as GL_ZERO.
    s += format("glReadBuffer(%s);\n", GLenumToString(GLenum(glGetInteger(GL_READ_BUFFER))));
    for (GLenum c : {GL_POLYGON_SMOOTH, GL_LINE_SMOOTH, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
                     GL_POLYGON_OFFSET_POINT}) {
        s += enableLine(c);
    }
    s += "\n";
    s += enableLine(GL_DITHER);

    // Each call pairs a binding query with its own target, as getBufferBindingState requires. The
    // element array binding is part of the bound vertex array object, so that line changes with
    // the object while the other three do not.
    s += getBufferBindingState(GL_ARRAY_BUFFER_BINDING, GL_ARRAY_BUFFER);
    s += getBufferBindingState(GL_ELEMENT_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER);
    s += getBufferBindingState(GL_PIXEL_PACK_BUFFER_BINDING, GL_PIXEL_PACK_BUFFER);
    s += getBufferBindingState(GL_PIXEL_UNPACK_BUFFER_BINDING, GL_PIXEL_UNPACK_BUFFER);

    // The limit comes from the driver, and OpenGL 3.0 and later promise at least 16, so expect 16
    // or more attribute lines even when few are in use. Staying below it keeps every index valid
    // for getVertexAttributeState.
    const int attributes = glGetInteger(GL_MAX_VERTEX_ATTRIBS);
    for (int i = 0; i < attributes; ++i) s += getVertexAttributeState(i);
    s += "\n\n\n";
    s += enableLine(GL_SCISSOR_TEST);
    return s;
}

} // namespace G3D::Core

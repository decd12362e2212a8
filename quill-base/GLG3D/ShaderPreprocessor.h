#pragma once
#include "G3D/Table.h"
#include "GLG3D/glg3dExport.h"
#include <functional>
#include <string>

namespace G3D {

class Token;

// The text side of a shader's stages: #include, #foreach and #for loops,
// #expect guards, the #version line and #extension lines, with "#line"
// directives that let compiler messages name the file again. A shader keeps
// one of these for the source names of its stages.
class GLG3D_API ShaderPreprocessor {
public:
    // The text of a macro the draw defines, for #for bounds.
    using MacroLookup = std::function<bool(const std::string& name, std::string& value)>;

    virtual ~ShaderPreprocessor() = default;

    // "#line %d %d\n" with the name's source index, entered when new.
    std::string lineDirective(int line, const std::string& sourceName);
    bool processIncludes(const std::string& folder, std::string& code, std::string& messages);
    const Table<int, std::string>& sourceNameOfIndex() const { return m_sourceNameOfIndex; }

    static bool processExpectPragmas(std::string& code, const Table<int, std::string>& sourceNameOfIndex,
                                     std::string& messages);
    // The best version the line offers up to maxVersion; false when it
    // names none (the line then asks for maxVersion).
    static bool processVersionLine(std::string& code, std::string& versionLine, int maxVersion = 330);
    static bool selectGLSLVersion(std::string& versionLine, int maxVersion = 330);
    static void extractExtensionLines(std::string& code, std::string& extensionLines);
    // Position of the first directive "#word..." at or after start that is
    // first on its line and outside block comments; -1 when none.
    static int findPragma(const std::string& word, const std::string& text, int start);
    // The last such directive at or before pos (block comments not looked at).
    static int findLastPragma(const std::string& word, const std::string& text, int pos);
    // The line after the one holding pos, and the source index, from the
    // last #line directive before pos.
    static void lineAndFileAt(int pos, const std::string& text, int& line, int& file);
    static void findPragmaPair(const std::string& beginWord, const std::string& endWord, const std::string& text,
                               int start, int& begin, int& end);
    static bool expandForeachPragmas(std::string& code, const Table<int, std::string>& sourceNameOfIndex,
                                     std::string& messages);
    static bool expandForPragmas(std::string& code, const MacroLookup& macros,
                                 const Table<int, std::string>& sourceNameOfIndex, std::string& messages);
    // An integer literal, or a macro whose text starts with one.
    static bool integerFromToken(const Token& token, const MacroLookup& macros, int& value);
    // The body with its "$(" expressions of the loop variable replaced.
    // Malformed expressions throw.
    static std::string substituteLoopValue(const std::string& body, const std::string& variable, int value);

protected:
    Table<int, std::string> m_sourceNameOfIndex;
    Table<std::string, int> m_indexOfSourceName;
    int m_nextSourceIndex = 1;
};

} // namespace G3D

#pragma once
#include <QString>
#include <string>

// How the information dialogs read the text files of the resources folder.
namespace InfoDialogRules {

// The text of a file's bytes as the dialogs show it: every line (a "\r"
// before its "\n" dropped) followed by "\n", and one more empty line when
// the file ends with "\n".
std::string textFileContent(const std::string& bytes);
// A file of the resources folder so, decoded as UTF-8; empty when it cannot
// be read.
QString resourceText(const QString& fileName);
// The resources folder with "/" separators and no trailing one.
QString resourceFolder();

} // namespace InfoDialogRules

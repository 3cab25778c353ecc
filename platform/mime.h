#pragma once
// The desktop's MIME database: what type a file name has and which application opens it.
// The program's file associations are read here and nowhere else.

#include <string>

// The content type of a file with this extension (".tif" or "tif" -> "image/tiff"); empty
// when the database does not know it.
std::string MimeTypeOfExtension(const std::string& extension);

// 0 and the command line of the default application for a content type ("image/tiff");
// -1 when none is registered. The line may hold placeholders such as %f or %U: split it
// into an argument vector, never hand it to a shell.
int MimeDefaultCommand(const std::string& contentType, std::string& command);

#ifndef SEARCHCHECK_WINDOWS_TEXT_H
#define SEARCHCHECK_WINDOWS_TEXT_H

// UTF-8 text to and from the UTF-16 of Windows' wide calls.

#include <string>

std::wstring Wide(const std::string &text);
std::string Narrow(const wchar_t *text);

#endif

#ifndef SEARCHCHECK_REPORT_HTML_H
#define SEARCHCHECK_REPORT_HTML_H

// The page of --html: one self-contained HTML file (its style inline, its pictures inline SVG,
// no script, nothing fetched) with the verdict, each failure's input, a map of the bytes read
// around each text and a chart of the speed per text beside the peers.

#include <string>

#include "check_result.h"

// The whole page; a pure function of the result, so that a result made by hand can be shown.
std::string HtmlReport(const CheckResult &result, const std::string &version);

// text with the characters that mean something in HTML (& < > " ') written as references, so
// that no byte of an input or a path can open an element or leave an attribute.
std::string HtmlEscaped(const std::string &text);

#endif

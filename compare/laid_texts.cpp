#include "laid_texts.h"

#include <map>
#include <memory>

Haystack &LaidText(const std::string &key, const std::function<std::string()> &text) {
    static std::map<std::string, std::unique_ptr<Haystack>> laid;
    std::unique_ptr<Haystack> &slot = laid[key];
    if (slot == nullptr) {
        slot = std::make_unique<Haystack>(text());
    }
    return *slot;
}

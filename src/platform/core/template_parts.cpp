// Template parts by name.
#include "platform/core/template_parts.h"

#include "platform/core/log.h"

GameObject* TemplateParts::Child(std::string_view path) {
    Transform* t = root_.transform().Find(path);
    if (!t) Missing(std::string(path));
    return t ? t->gameObject() : nullptr;
}

void TemplateParts::Missing(const std::string& what) {
    if (missing_.find("\"" + what + "\"") != std::string::npos) return;  // asked for twice
    missing_ += (missing_.empty() ? "\"" : ", \"") + what + "\"";
}

bool TemplateParts::Report() const {
    if (missing_.empty()) return true;
    Log::Error(root_.Path() + ": its template lacks " + missing_);
    return false;
}

// Lists every registered component type with its serialised fields and callable methods:
// the vocabulary of scene and template files.
#include <cstdio>

#include "platform/core/reflection.h"

int main() {
    for (const TypeInfo* t : Reflection::AllTypes()) {
        std::printf("%s%s%s\n", t->name.c_str(), t->base ? " : " : "",
                    t->base ? t->base->name.c_str() : "");
        for (const FieldInfo* f : t->AllFields())
            std::printf("    %-28s %s\n", f->name.c_str(), f->codec->kind);
        for (const TypeInfo* b = t; b; b = b->base)
            for (auto& m : b->methods) std::printf("    %s()\n", m.name.c_str());
    }
    return 0;
}

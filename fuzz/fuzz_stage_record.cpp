// Stage records: any bytes read to a record (or one error line), and a record that reads
// cleanly writes JSON that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "stage/Stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    Stage stage = Stage::Parse(text, "Stage/stageFuzz.json", &ok);
    if (!ok) {
        if (Log::Recent().size() != 1) std::abort();
        return 0;
    }
    for (auto& g : stage.gimmicks) {
        (void)g.ParamInt(0);
        (void)g.TemplatePath();
    }
    for (auto& w : stage.walls) (void)w.TemplatePath();
    std::string out = stage.ToJson();
    bool again = false;
    if (Stage::Parse(out, "Stage/stageFuzz.json", &again).ToJson() != out || !again) std::abort();
    return 0;
}

// Shared stage export.
#include "share/StageExport.h"

#include "platform/core/resources.h"
#include "platform/render/window.h"
#include "platform/storage/data_file.h"
#include "share/ProofRun.h"
#include "share/ScratchFolder.h"
#include "share/SharedStage.h"
#include "share/StageProof.h"

std::string StageExport::ExportFile(int32_t slot, const std::string& file,
                                    const std::string& assetRoot) {
    Resources::SetRoot(assetRoot);  // as for an import: no world has set it yet
    std::string error;
    std::optional<StageProof> proof = StageProof::Load(slot, error);
    if (!proof && error.empty())
        return "made stage " + std::to_string(slot) +
               " is a draft: clear it in a trial to prove it before sharing";
    if (!proof) return error;
    if (!StageProof::IsProven(slot))
        return "made stage " + std::to_string(slot) +
               " has changed since its proof: clear it in a trial again before sharing";
    SharedStage shared;
    shared.name = proof->name;
    shared.record = proof->record;
    shared.proof = proof->replay;
    if (std::string e = SharedStage::CheckName(shared.name); !e.empty()) return e;
    if (std::string e = SharedStage::CheckRecord(shared.record); !e.empty()) return e;
    if (std::string e = SharedStage::CheckProof(shared.proof); !e.empty()) return e;

    ScratchFolder scratch("export-");
    if (scratch.path().empty()) return "cannot make a scratch folder in the data directory";
    bool opened = false;
    if (!Display::IsOpen()) {
        if (!Display::Init(true, kPreviewWidth, kPreviewHeight)) return "cannot open the display";
        opened = true;
    }
    std::string previewFile = scratch.path() + "/preview.png";
    ProofRun::Result run = ProofRun::Play(shared.record, shared.proof, assetRoot);
    std::string drawn =
        run.cleared ? ProofRun::DrawPreview(shared.record, assetRoot, previewFile) : "";
    if (opened) Display::Shutdown();
    if (!run.cleared) return "made stage " + std::to_string(slot) + ": " + run.error;
    if (!drawn.empty()) return "the preview: " + drawn;
    std::optional<std::string> png =
        DataFile::Read(previewFile, error, SharedStage::kMaxPreviewBytes);
    if (!png) return "the preview: " + (error.empty() ? std::string("was not drawn") : error);
    shared.previewPng = std::move(*png);
    if (std::string e = SharedStage::CheckPreview(shared.previewPng); !e.empty()) return e;
    if (!DataFile::Replace(file, shared.Encode(), error)) return error;
    return {};
}

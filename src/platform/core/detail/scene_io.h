// Engine-private entry points of the scene loader.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

class World;
class Scene;
class GameObject;

bool LoadSceneFile(World& world, const std::string& name, Scene* into);
// Builds a detached copy of a template (references resolved), or nullptr after an error
// (an error line unless `quiet`).
std::shared_ptr<GameObject> BuildTemplate(const std::string& path, bool quiet = false);
void ClearTemplateCache();
// Drops one template's parsed file, so the next use reads it again.
void ForgetTemplate(const std::string& path);
// Every loaded scene's objects with their placement and serialised fields.
nlohmann::json DumpObjects(World& world);

// What the main window gives the board, built fresh for each test: a scene with the
// "dcBlocks" dummy (at y = -0.25), the "dcLights" dummy and the "Sky" sphere, a material
// library holding the lamp materials "LightOn" and "LightOff", and a temporary folder for
// the level and model files a test writes. Reusable by every game test that needs a board.
#pragma once

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

// Readable positions and headings in failure messages.
namespace glm {
inline void PrintTo(const vec3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm

namespace boardtest {

// A temporary folder (with a trailing separator), removed with everything in it.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvalin-board-XXXXXX").string();
    if (mkdtemp(pattern.data())) FPath = pattern + "/";
  }
  ~TTempFolder() {
    std::error_code ec;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return FPath; }

  // Writes a file (creating its folders) and returns its full path.
  std::string Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = std::filesystem::path(FPath) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

 private:
  std::string FPath;
};

class TBoardScene {
 public:
  TBoardScene() {
    dcBlocks = Scene.Objects().AddNewChild<TGLDummyCube>();
    dcBlocks->Name = "dcBlocks";
    dcBlocks->Position.y = -0.25f;
    dcLights = Scene.Objects().AddNewChild<TGLDummyCube>();
    dcLights->Name = "dcLights";
    Sky = Scene.Objects().AddNewChild<TGLSphere>();
    Sky->Name = "Sky";
    Materials.Add("LightOff");
    Materials.Add("LightOn");
  }

  // Cell positions (x, z) of the lamps in child order.
  std::vector<std::pair<int, int>> LampCells() const {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < dcLights->Count(); ++i) {
      const glm::vec3& p = dcLights->Children(i)->Position;
      cells.emplace_back(static_cast<int>(p.x), static_cast<int>(p.z));
    }
    return cells;
  }

  TGLScene Scene;
  TGLMaterialLibrary Materials;
  TGLDummyCube* dcBlocks = nullptr;  // not owned
  TGLDummyCube* dcLights = nullptr;  // not owned
  TGLSphere* Sky = nullptr;          // not owned
  TTempFolder Folder;
};

// A flat board with the robot on (1, 1) facing +X and lamps on the first count cells, eight
// to a row: the solver's search doubles with each lamp.
inline std::string RowsOfLampsLevel(int count) {
  std::string text = "[GENERAL]\nStartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=0\n"
                     "CountLights=" + std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i)
    text += "[LIGHT" + std::to_string(i + 1) + "]\nX=" + std::to_string(i % 8 + 1) + "\nY=" +
            std::to_string(i / 8 + 1) + "\n";
  return text;
}

}  // namespace boardtest

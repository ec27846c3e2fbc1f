// The grass colour follows the island: carried grass (truck rolls, workers'
// pieces) is drawn with the grass material of the island's world style
// (islands 1 to 5 use the styles 1, 2, 3, 1, 2).
//   DressWithGrass(piece, island->IslandID);   // the piece's first child is its mesh
#pragma once

#include <string>

namespace platform {
class Node;
}

namespace game {

// The loaded grass material of an island's world style; null when none was loaded.
const std::string* GrassMaterial(int islandID);
// Gives the mesh of the piece's first child that material; without a material or a mesh nothing changes.
void DressWithGrass(platform::Node* piece, int islandID);

}  // namespace game

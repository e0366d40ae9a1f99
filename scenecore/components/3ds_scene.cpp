#include "scenecore/components/3ds_scene.h"

// The destructors are defined here so that the interfaces' virtual tables live in the library.
IMesh::~IMesh() = default;

IScene::~IScene() = default;

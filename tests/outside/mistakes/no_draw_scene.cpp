// A scene that forgets SceneDraw.
int SceneInit() { return 1; }
void SceneUpdate(float) {}
void SceneCleanup() {}

// The showcase scene: a walk under a generated sky over a bump-mapped stone
// floor, past compressed crates and an outline-font title, with a texture-font
// HUD. ShowcaseState is the scene's one record; each piece's file owns its own
// part of it (sky.cpp the sky, floor.cpp the floor, and so on) and hands the
// GL state on as it found it: texture unit 0 active, units above 0 disabled,
// GL_TEXTURE_2D off, modelview current, depth test on.
#pragma once

#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "gl/overlay.h"
#include "gl/skybox.h"
#include "gl/texture_font.h"
#include "math/vec3.h"
#include "gl/glyph_strip.h"

enum { kHudLineCount = 5, kHudLineSize = 40 };

// The HUD's glyph strip: bold Arial of a 16-pixel cell.
extern const char* const kHudFaceName;
enum { kHudFontHeight = 16 };

struct ShowcaseView {
    Vec3 position;  // the world's translation: the viewer's location negated
    int mouseY;     // -180 ... 180 mouse counts; the pitch is half of them
    int mouseZ;     // -1000 ... 1000, the wheel: raises and lowers the light
    float pitch;    // degrees, positive looks down
    float heading;  // degrees, positive turns right, never wrapped
    // Frame times summed since the first update, in double: a float sum
    // gains no 1/1000 s frame after some 9 hours (and runs fast well before).
    double seconds;
};

struct ShowcaseSky {
    GLuint faces[6];  // in the toolkit's cube-face order +X, -X, +Y, -Y, +Z, -Z
    SkyboxTextures box;
    GLuint cloudTexture;
};

struct ShowcaseFloor {
    int bumped;  // 1 when DOT3 lighting draws it
    GLuint normalMap;
    GLuint normalizer;  // normalization cube map
    Vec3 light;         // world position of the circling light
};

struct ShowcaseCrates {
    int compressed;  // 1 when the texture is the DXT1 chain
    GLuint texture;
    unsigned int levels;
};

struct ShowcaseHud {
    GlyphStrip strip;
    TextureFont font;
    GLuint compass;
    // The frame rate, counted with CountFramesIn in both modes (the shell's
    // CountFrames counts nothing in full-screen mode): frames of the last
    // whole second; the seconds and the frames summed towards the current one.
    int fps;
    float fpsSeconds;
    int fpsFrames;
    char lines[kHudLineCount][kHudLineSize];
    int lineLengths[kHudLineCount];
};

struct ShowcaseState {
    ShowcaseView view;
    ShowcaseSky sky;
    ShowcaseFloor floor;
    ShowcaseCrates crates;
    GLuint titleFont;
    ShowcaseHud hud;
    int saveScreenshot;  // 1 from F12 in SceneUpdate to the end of that frame's SceneDraw
};

extern ShowcaseState showcaseState;

// Layout shared by the pieces and their tests, in world units.
const float kFloorY = -1.01f;
const float kFloorHalfSize = 8.0f;
const int kCrateTextureSize = 64;
const int kNormalMapSize = 128;
const int kSkyFaceSize = 128;
const float kHudLeft = 12.0f;
const float kHudTop = 10.0f;
const float kHudLineStep = 22.0f;
const float kCompassLeft = 712.0f;
const float kCompassTop = 12.0f;
const float kCompassSize = 64.0f;

// Each Create returns 1 or 0 and records nothing: SceneInit names the
// failure. Each Delete copes with a Create that stopped half-way.
void SkyColour(const Vec3& direction, unsigned char* rgba);
int CreateSky(ShowcaseSky* sky);
void DrawSky(const ShowcaseSky* sky);
int CreateClouds(ShowcaseSky* sky);
void DrawClouds(const ShowcaseSky* sky, double seconds);
void DeleteSky(ShowcaseSky* sky);

Vec3 TangentLightVector(const Vec3& light, const Vec3& vertex);
// height above the floor in world units.
Vec3 LightPosition(double seconds, float height);
float LightHeight(int wheel);
int CreateFloor(ShowcaseFloor* floor, int wantBumps);
void DrawFloor(const ShowcaseFloor* floor);
void DeleteFloor(ShowcaseFloor* floor);
int FloorBumpsAvailable();

void CratePattern(unsigned char* rgba);
int CreateCrates(ShowcaseCrates* crates, int wantCompression);
void DrawCrates(const ShowcaseCrates* crates);
void DeleteCrates(ShowcaseCrates* crates);
int CrateCompressionAvailable();

GLuint CreateTitle();
void DrawTitle(GLuint font);
void DeleteTitle(GLuint font);

int CreateHud(ShowcaseHud* hud);
void UpdateHud(ShowcaseHud* hud, float frameSeconds, const ShowcaseState* state);
void DrawHud(const ShowcaseHud* hud, float heading);

// Adds the frame's time to view->seconds, which the light and the clouds read.
void AdvanceClock(ShowcaseView* view, float frameSeconds);
void DeleteHud(ShowcaseHud* hud);

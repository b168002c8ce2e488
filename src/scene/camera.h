// The demo's camera: the view matrix from pitch and heading, built from the
// quaternion turns about the axes. draw.cpp draws with it; its tests take
// the steps one by one.
#pragma once

#include "math/quat.h"

void LoadCameraMatrix(float pitch, float heading);
Quat& QuatAboutX(Quat& out, float angle);
Quat& QuatAboutY(Quat& out, float angle);
Quat& QuatAboutZ(Quat& out, float angle);
Quat& CameraQuatFromEuler(Quat& out, float first, float second, float third);
Matrix4& SetMatrixTranslation(Matrix4& m);

#pragma once
// Trigonometry that gives the same bits on every platform. The C libraries' sinf, atan2f and the
// rest are each library's own approximations (glibc's on the desktop, musl's in the browser differ in
// the last bit for some inputs), and one bit is enough for a replay of the browser's game on the
// desktop to go another way. These are computed with nothing but IEEE arithmetic and square roots,
// which every platform does alike: in double, then rounded to float once, so that they are as close
// to the true value as the float allows in all but the rarest cases.
//
// Everything of the game's state that turns on an angle goes through here: rotations from Euler
// angles and back, easing curves, the camera's projection (where a touch lands in the world).
namespace engine::portable {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float& sin, float& cos);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan2(float y, float x);

}  // namespace engine::portable

// SPDX-License-Identifier: MIT
// maths.h -- the generator's one pi: the 2D art and the sounds work in double precision, the
// models in float, so the models take it rounded once to float
#pragma once

constexpr double pi = 3.14159265358979323846;
constexpr float piF = static_cast<float>(pi);

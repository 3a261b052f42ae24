// Icon glyphs drawn as signed-distance shapes in a 38 x 38 box (centre 19, 19), placed and
// scaled onto any picture with Place().
#pragma once

#include "ArtCanvas.h"

TSdf Place(const TSdf& glyph, float cx, float cy, float size);  // size = the 38 box's new size

TSdf ArrowUpGlyph();
TSdf TurnLeftGlyph();
TSdf TurnRightGlyph();
TSdf JumpGlyph();
TSdf BulbGlyph();
TSdf PlayGlyph();
TSdf StopGlyph();
TSdf PauseGlyph();
TSdf StepGlyph();  // one command on: a play triangle against a bar
TSdf CircularArrowsGlyph(float turn);  // turn in radians, so a second look can show it spun
TSdf HouseGlyph();
TSdf StarGlyph();
TSdf InfoGlyph();
TSdf DoorGlyph();
TSdf PathGlyph();
TSdf TilesGlyph();
TSdf QuestionGlyph();

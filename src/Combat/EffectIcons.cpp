/*
 * Draws a round status icon: a filled, outlined disc carrying one glyph or a combination of two,
 * picked by the effect's kind and name. chip takes the disc colour from CHIP and a main and mark
 * glyph name from lookup; drawGlyph lays that pair out inside the disc, and drawOps turns the
 * shape list of a glyph into drawing calls. The glyphs, the holder spots and the effect names sit
 * in tables built on first use and only read afterwards, so references and pointers into them stay
 * good. Names alone tie the tables together: a glyph name that the glyph table lacks draws nothing
 * and raises no error.
 */
#include "Combat/EffectIcons.h"

#include <algorithm>
#include <unordered_map>

#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace dw {

namespace {

using Table = std::unordered_map<std::string_view, GlyphOps>;

// Every glyph in its 20-unit box, white on the disc; "H" ops carve details in the disc's colour.
const Table& glyphs() {
  // Values are read by drawOps. P is a filled polygon of x, y pairs, C a filled circle of x, y,
  // radius, R a stroked circle of x, y, radius, stroke width, and L an open line of x, y pairs
  // with the stroke width last. Y grows downwards. Ops paint in list order, so a carving has to
  // come after the shape it cuts: "eye" fills the outline, carves a circle of radius 3.5, then
  // paints a pupil of radius 1.8 into the hole. The keys are views, so they must point at text
  // that outlives the table, as literals do.
  static const Table table = {
    { "up", { { "P", { 10, 2.5, 16.5, 9.5, 12.5, 9.5, 12.5, 17.5, 7.5, 17.5, 7.5, 9.5, 3.5, 9.5 } } } },
    { "down", { { "P", { 10, 17.5, 16.5, 10.5, 12.5, 10.5, 12.5, 2.5, 7.5, 2.5, 7.5, 10.5, 3.5, 10.5 } } } },
    { "ban", { { "R", { 10, 10, 7, 2.4 } }, { "L", { 5.2, 14.8, 14.8, 5.2, 2.4 } } } },
    { "shield", { { "P", { 10, 2, 16.5, 4.5, 15.5, 11, 10, 18, 4.5, 11, 3.5, 4.5 } } } },
    { "moon", { { "C", { 10, 10, 7.5 } }, { "HC", { 13.5, 7, 6.2 } } } },
    { "coin", { { "C", { 10, 10, 7.5 } }, { "HR", { 10, 10, 4.8, 1.2 } } } },
    { "clock", { { "R", { 10, 10, 7, 2.2 } }, { "L", { 10, 5.5, 10, 10, 13.5, 12, 2 } } } },
    { "skull",
      { { "C", { 10, 8.5, 6.5 } },
        { "P", { 6.5, 12, 13.5, 12, 13, 17, 7, 17 } },
        { "HC", { 7.6, 8.5, 1.8 } },
        { "HC", { 12.4, 8.5, 1.8 } },
        { "HL", { 8.5, 14, 8.5, 17, 1 } },
        { "HL", { 11.5, 14, 11.5, 17, 1 } } } },
    { "apple", { { "C", { 7.5, 12, 5.5 } }, { "C", { 12.5, 12, 5.5 } }, { "P", { 10, 7, 11, 3, 12.5, 3.5, 11, 7 } } } },
    { "arrows4",
      { { "P", { 10, 1.5, 13, 5, 7, 5 } },
        { "P", { 10, 18.5, 13, 15, 7, 15 } },
        { "P", { 1.5, 10, 5, 7, 5, 13 } },
        { "P", { 18.5, 10, 15, 7, 15, 13 } },
        { "L", { 10, 4, 10, 16, 2 } },
        { "L", { 4, 10, 16, 10, 2 } } } },
    { "bamboo",
      { { "P", { 8, 2, 12, 2, 12, 18, 8, 18 } },
        { "HL", { 8, 7, 12, 7, 1 } },
        { "HL", { 8, 12.5, 12, 12.5, 1 } },
        { "P", { 12, 9, 17, 5, 16, 8 } } } },
    { "bars",
      { { "L", { 3, 3, 17, 3, 2 } },
        { "L", { 3, 17, 17, 17, 2 } },
        { "L", { 5, 3, 5, 17, 2 } },
        { "L", { 10, 3, 10, 17, 2 } },
        { "L", { 15, 3, 15, 17, 2 } } } },
    { "bolt", { { "P", { 12, 1.5, 4.5, 11, 9.5, 11, 7.5, 18.5, 15.5, 8.5, 10.5, 8.5 } } } },
    { "bomb",
      { { "C", { 9, 12, 6.5 } },
        { "L", { 12.5, 6.5, 15, 3.5, 2 } },
        { "C", { 16, 2.5, 1.5 } },
        { "HC", { 7, 10, 1.5 } } } },
    { "bone",
      { { "L", { 6, 14, 14, 6, 3 } },
        { "C", { 4.5, 13.5, 2.2 } },
        { "C", { 6.5, 15.5, 2.2 } },
        { "C", { 13.5, 4.5, 2.2 } },
        { "C", { 15.5, 6.5, 2.2 } } } },
    { "boot", { { "P", { 5, 2.5, 12, 2.5, 12, 12, 17.5, 13.5, 17.5, 17.5, 5, 17.5 } } } },
    { "broom",
      { { "L", { 15, 2, 9, 11, 2 } },
        { "P", { 7, 9, 12, 12.5, 9, 18.5, 2.5, 15.5 } },
        { "HL", { 6, 13.5, 4.5, 16, 1 } },
        { "HL", { 8.5, 14.5, 7.5, 17, 1 } } } },
    { "bubble", { { "R", { 10, 10, 7, 1.8 } }, { "C", { 7.5, 7.5, 1.8 } } } },
    { "burst",
      { { "P", { 10, 1, 12, 7, 18, 5, 13.5, 10, 18, 15, 12, 13, 10, 19, 8, 13, 2, 15, 6.5, 10, 2, 5, 8, 7 } },
        { "C", { 10, 10, 4.2 } } } },
    { "chain", { { "R", { 6.5, 13.5, 3.5, 2 } }, { "R", { 13.5, 6.5, 3.5, 2 } }, { "L", { 8, 12, 12, 8, 2 } } } },
    { "cloud",
      { { "C", { 6.5, 12, 4 } },
        { "C", { 11, 9, 5 } },
        { "C", { 15, 12.5, 3.5 } },
        { "P", { 6.5, 16, 15, 16, 15, 12, 6.5, 12 } } } },
    { "crack", { { "L", { 11, 1.5, 8, 7, 12, 10.5, 8, 14, 10, 18.5, 2.2 } } } },
    { "cross", { { "P", { 8, 3, 12, 3, 12, 8, 17, 8, 17, 12, 12, 12, 12, 17, 8, 17, 8, 12, 3, 12, 3, 8, 8, 8 } } } },
    { "crown", { { "P", { 2.5, 6, 6.5, 10, 10, 3.5, 13.5, 10, 17.5, 6, 16, 16.5, 4, 16.5 } } } },
    { "dice",
      { { "P", { 3.5, 3.5, 16.5, 3.5, 16.5, 16.5, 3.5, 16.5 } },
        { "HC", { 7, 7, 1.5 } },
        { "HC", { 10, 10, 1.5 } },
        { "HC", { 13, 13, 1.5 } } } },
    { "dove", { { "P", { 2, 11, 8, 8, 13, 2.5, 12, 9, 18, 8, 14, 13, 8, 16, 5, 13 } }, { "HC", { 14.5, 9.5, 0.8 } } } },
    { "drop", { { "P", { 10, 1.5, 15, 9.5, 15.5, 13, 13.5, 17, 10, 18.5, 6.5, 17, 4.5, 13, 5, 9.5 } } } },
    { "eye",
      { { "P", { 1.5, 10, 6, 5.5, 10, 4.5, 14, 5.5, 18.5, 10, 14, 14.5, 10, 15.5, 6, 14.5 } },
        { "HC", { 10, 10, 3.5 } },
        { "C", { 10, 10, 1.8 } } } },
    { "fang", { { "P", { 4, 3, 16, 3, 13, 9, 10, 18, 7, 9 } }, { "HL", { 10, 5, 10, 10, 1 } } } },
    { "figure", { { "C", { 10, 5, 3 } }, { "P", { 5.5, 9, 14.5, 9, 13.5, 18, 6.5, 18 } } } },
    { "fist",
      { { "P", { 4, 7, 16, 7, 16.5, 16, 12, 18.5, 5.5, 18, 3.5, 13 } },
        { "C", { 6, 6.5, 2.2 } },
        { "C", { 10, 6, 2.2 } },
        { "C", { 14, 6.5, 2.2 } } } },
    { "flame", { { "P", { 10, 1, 13, 6, 16, 9, 16, 14, 13, 18, 7, 18, 4, 14, 4, 9, 7, 6, 8.5, 8.5 } } } },
    { "fox",
      { { "P", { 2.5, 2.5, 8, 6, 12, 6, 17.5, 2.5, 16, 11, 10, 18, 4, 11 } },
        { "HC", { 7.5, 10, 1.2 } },
        { "HC", { 12.5, 10, 1.2 } } } },
    { "gear",
      { { "C", { 10, 10, 6 } },
        { "L", { 10, 1.5, 10, 18.5, 3 } },
        { "L", { 1.5, 10, 18.5, 10, 3 } },
        { "L", { 4, 4, 16, 16, 3 } },
        { "L", { 4, 16, 16, 4, 3 } },
        { "HC", { 10, 10, 2.5 } } } },
    { "gem", { { "P", { 5, 3, 15, 3, 18.5, 8, 10, 18, 1.5, 8 } }, { "HL", { 1.5, 8, 18.5, 8, 0.8 } } } },
    { "ghost",
      { { "P", { 4, 9, 10, 2, 16, 9, 16, 18, 13, 16, 10, 18, 7, 16, 4, 18 } },
        { "HC", { 8, 9, 1.5 } },
        { "HC", { 12, 9, 1.5 } } } },
    { "hand",
      { { "P", { 4.5, 9, 15.5, 9, 15.5, 15, 12.5, 18.5, 7, 18.5, 4.5, 15 } },
        { "L", { 6, 9, 6, 4, 2.2 } },
        { "L", { 9, 9, 9, 2.5, 2.2 } },
        { "L", { 12, 9, 12, 3, 2.2 } },
        { "L", { 15, 10, 15, 5, 2 } } } },
    { "heart", { { "C", { 6.5, 7.5, 4.2 } }, { "C", { 13.5, 7.5, 4.2 } }, { "P", { 2.5, 9, 17.5, 9, 10, 18 } } } },
    { "helmet", { { "P", { 3, 12, 3.5, 6, 10, 2.5, 16.5, 6, 17, 12, 17, 16, 13, 16, 13, 13, 7, 13, 7, 16, 3, 16 } } } },
    { "hex",
      { { "P", { 10, 2, 17, 6, 17, 14, 10, 18, 3, 14, 3, 6 } },
        { "HP", { 10, 5, 14.5, 7.5, 14.5, 12.5, 10, 15, 5.5, 12.5, 5.5, 7.5 } } } },
    { "horn", { { "P", { 4, 17, 9, 4, 15.5, 1.5, 12, 6.5, 10, 17 } } } },
    { "hourglass",
      { { "P", { 4, 2, 16, 2, 11, 10, 16, 18, 4, 18, 9, 10 } },
        { "L", { 3, 2, 17, 2, 1.5 } },
        { "L", { 3, 18, 17, 18, 1.5 } } } },
    { "ice", { { "P", { 3, 17, 5, 6, 8, 2, 10, 8, 13, 3, 16, 9, 17, 17 } }, { "HL", { 10, 10, 11, 15, 0.8 } } } },
    { "infinity", { { "R", { 6, 10, 3.5, 2.2 } }, { "R", { 14, 10, 3.5, 2.2 } } } },
    { "ingot", { { "P", { 5, 6, 15, 6, 18.5, 15, 1.5, 15 } }, { "HL", { 6, 8.5, 14, 8.5, 0.8 } } } },
    { "jar", { { "P", { 7, 2.5, 13, 2.5, 13, 5, 16.5, 9, 16.5, 16, 14, 18, 6, 18, 3.5, 16, 3.5, 9, 7, 5 } } } },
    { "kunai",
      { { "P", { 16.5, 3.5, 14.5, 9.5, 9, 13, 7, 11, 10.5, 5.5 } },
        { "L", { 8, 12, 4, 16, 2 } },
        { "R", { 3.2, 16.8, 1.5, 1.2 } } } },
    { "leaf", { { "P", { 3, 17, 4, 9, 9, 4, 17, 3, 16, 11, 11, 16 } }, { "HL", { 4.5, 15.5, 14, 6, 1 } } } },
    { "lock",
      { { "R", { 10, 7.5, 4, 2.2 } },
        { "P", { 4, 8.5, 16, 8.5, 16, 17.5, 4, 17.5 } },
        { "HC", { 10, 12, 1.5 } },
        { "HL", { 10, 12, 10, 15.5, 1.2 } } } },
    { "log", { { "P", { 3, 7, 15, 7, 15, 15, 3, 15 } }, { "C", { 15, 11, 4 } }, { "HR", { 15, 11, 2, 0.8 } } } },
    { "lotus",
      { { "P", { 10, 3, 13, 9, 10, 15, 7, 9 } },
        { "P", { 2, 8, 8, 11, 10, 15, 4, 14 } },
        { "P", { 18, 8, 12, 11, 10, 15, 16, 14 } },
        { "L", { 3, 16.5, 17, 16.5, 1.8 } } } },
    { "minus", { { "P", { 3, 8, 17, 8, 17, 12, 3, 12 } } } },
    { "mirror",
      { { "C", { 10, 8, 6 } },
        { "HC", { 10, 8, 4.2 } },
        { "L", { 10, 14, 10, 18.5, 2.4 } },
        { "L", { 8, 6, 11, 9, 1 } } } },
    { "net",
      { { "R", { 10, 10, 7.5, 1.5 } },
        { "L", { 4, 5, 16, 15, 1.2 } },
        { "L", { 4, 15, 16, 5, 1.2 } },
        { "L", { 10, 2.5, 10, 17.5, 1.2 } },
        { "L", { 2.5, 10, 17.5, 10, 1.2 } } } },
    { "orb", { { "C", { 10, 10.5, 7.5 } }, { "HC", { 7, 7.5, 1.3 } } } },
    { "pennant_down",
      { { "L", { 3.5, 2, 3.5, 18.5, 2 } }, { "P", { 4.5, 2.5, 17, 2.5, 17, 15, 10.5, 18.5, 4.5, 15 } } } },
    { "pennant_up", { { "L", { 3.5, 1.5, 3.5, 18.5, 2 } }, { "P", { 4.5, 5, 10.5, 1.5, 17, 5, 17, 18, 4.5, 18 } } } },
    { "plus",
      { { "P", { 8, 3, 12, 3, 12, 8, 17, 8, 17, 12, 12, 12, 12, 17, 8, 17, 8, 12, 3, 12, 3, 8, 8, 8 } },
        { "HC", { 10, 10, 0.8 } } } },
    { "purify",
      { { "P", { 10, 1.5, 12, 8, 18.5, 10, 12, 12, 10, 18.5, 8, 12, 1.5, 10, 8, 8 } }, { "R", { 10, 10, 8, 1 } } } },
    { "reflect",
      { { "L", { 4, 14, 4, 6, 12, 6, 2 } },
        { "P", { 11, 3, 16, 6, 11, 9 } },
        { "L", { 16, 6, 16, 14, 8, 14, 2 } },
        { "P", { 9, 11, 4, 14, 9, 17 } } } },
    { "rock", { { "P", { 2, 16, 4, 9, 8, 4, 13, 4, 17, 9, 18, 16 } } } },
    { "scroll",
      { { "P", { 4, 4, 16, 4, 16, 16, 4, 16 } },
        { "C", { 4, 10, 2.5 } },
        { "C", { 16, 10, 2.5 } },
        { "HL", { 4, 4, 4, 16, 0.8 } } } },
    { "scythe", { { "L", { 14, 2, 7, 18.5, 2 } }, { "P", { 13.5, 3, 5, 2.5, 2, 7, 7, 5.5 } } } },
    { "seal", { { "C", { 10, 10.5, 7.5 } }, { "HR", { 10, 10.5, 5.8, 0.8 } } } },
    { "shuriken",
      { { "P", { 10, 1.5, 12, 8, 18.5, 10, 12, 12, 10, 18.5, 8, 12, 1.5, 10, 8, 8 } }, { "HC", { 10, 10, 1.6 } } } },
    { "smoke",
      { { "C", { 6, 13, 3.5 } },
        { "C", { 11, 11, 4.5 } },
        { "C", { 14.5, 14.5, 3 } },
        { "C", { 9, 6, 3 } },
        { "C", { 13.5, 5, 2 } } } },
    { "snake",
      { { "L", { 3, 17, 8, 14, 5, 10, 10, 7, 14, 9, 2.4 } },
        { "C", { 15, 8, 2.8 } },
        { "HC", { 15.5, 7.2, 0.7 } },
        { "L", { 17.5, 8.5, 19, 9.5, 0.8 } } } },
    { "snow",
      { { "L", { 10, 2, 10, 18, 1.8 } },
        { "L", { 3, 6, 17, 14, 1.8 } },
        { "L", { 3, 14, 17, 6, 1.8 } },
        { "C", { 10, 10, 2 } } } },
    { "sparkle", { { "P", { 10, 1.5, 11.5, 8.5, 18.5, 10, 11.5, 11.5, 10, 18.5, 8.5, 11.5, 1.5, 10, 8.5, 8.5 } } } },
    { "spiral",
      { { "L", { 10, 10, 12, 10, 12, 12.5, 8, 12.5, 7.5, 7.5, 14.5, 7, 15, 15, 5, 15, 4.5, 4.5, 16.5, 4, 2 } } } },
    { "star", { { "P", { 10, 1.5,  12.3, 7.5, 18.5, 7.8,  13.6, 11.8, 15.3, 18,
                         10, 14.5, 4.7,  18,  6.4,  11.8, 1.5,  7.8,  7.7,  7.5 } } } },
    { "sun",
      { { "C", { 10, 10, 4.5 } },
        { "L", { 10, 1.5, 10, 4, 1.8 } },
        { "L", { 10, 16, 10, 18.5, 1.8 } },
        { "L", { 1.5, 10, 4, 10, 1.8 } },
        { "L", { 16, 10, 18.5, 10, 1.8 } },
        { "L", { 4, 4, 5.8, 5.8, 1.8 } },
        { "L", { 14.2, 14.2, 16, 16, 1.8 } },
        { "L", { 4, 16, 5.8, 14.2, 1.8 } },
        { "L", { 14.2, 5.8, 16, 4, 1.8 } } } },
    { "swirl", { { "R", { 10, 10, 7, 2 } }, { "L", { 10, 10, 13, 8, 13.5, 12, 8.5, 13.5, 6, 9, 2 } } } },
    { "sword",
      { { "P", { 15.5, 2.5, 17.5, 4.5, 8, 14, 6, 12 } },
        { "L", { 4, 10, 10, 16, 2 } },
        { "L", { 6.5, 13.5, 3, 17, 2.4 } } } },
    { "talisman",
      { { "P", { 5.5, 2, 14.5, 2, 14.5, 18, 5.5, 18 } },
        { "HL", { 8, 5, 12, 5, 1 } },
        { "HL", { 10, 7, 10, 15, 1 } },
        { "HL", { 8, 11, 12, 11, 1 } } } },
    { "target", { { "R", { 10, 10, 7.5, 1.8 } }, { "R", { 10, 10, 4, 1.8 } }, { "C", { 10, 10, 1.5 } } } },
    { "toad",
      { { "P", { 2.5, 17, 3.5, 10, 7, 7, 13, 7, 16.5, 10, 17.5, 17 } },
        { "C", { 6.5, 6.5, 2.6 } },
        { "C", { 13.5, 6.5, 2.6 } },
        { "HC", { 6.5, 6.5, 1 } },
        { "HC", { 13.5, 6.5, 1 } } } },
    { "virus",
      { { "C", { 10, 10, 5.5 } },
        { "L", { 10, 1.5, 10, 18.5, 1.6 } },
        { "L", { 1.5, 10, 18.5, 10, 1.6 } },
        { "L", { 4, 4, 16, 16, 1.6 } },
        { "L", { 4, 16, 16, 4, 1.6 } },
        { "HC", { 8.5, 8.5, 1.2 } },
        { "HC", { 12, 11.5, 1.2 } } } },
    { "waterdrop", { { "P", { 10, 2, 14.5, 10, 14, 14.5, 10, 17.5, 6, 14.5, 5.5, 10 } }, { "HC", { 8.3, 12.5, 1 } } } },
    { "wave", { { "P", { 1.5, 16, 3, 10, 7, 5, 12, 4, 16, 6, 12, 7, 10.5, 10, 14, 13, 18.5, 12, 18.5, 16 } } } },
    { "wheel",
      { { "R", { 10, 10, 7, 2 } },
        { "L", { 10, 3, 10, 17, 1.5 } },
        { "L", { 3, 10, 17, 10, 1.5 } },
        { "C", { 10, 10, 2.2 } } } },
    { "wind",
      { { "L", { 2, 7, 12, 7, 14, 5, 12, 3, 2 } },
        { "L", { 2, 11, 16, 11, 18, 13.5, 15.5, 15.5, 2 } },
        { "L", { 4, 15, 9, 15, 2 } } } },
    { "wingboot",
      { { "P", { 5, 2.5, 12, 2.5, 12, 12, 17.5, 13.5, 17.5, 17.5, 5, 17.5 } },
        { "P", { 5, 6, 0.5, 3, 1.5, 7, 0.5, 9, 5, 10 } } } },
    { "x", { { "L", { 4, 4, 16, 16, 3.2 } }, { "L", { 4, 16, 16, 4, 3.2 } } } },
  };
  return table;
}

// The crossing-out sign that drawGlyph lays over a smaller glyph. It is kept apart from the "ban"
// glyph because it is larger (radius 8.2 against 7) and has to cut itself free of what lies under
// it.
const GlyphOps& banOverlay() {
  // Order matters here. The carved stroke, 4.4 wide, first clears a band through the glyph
  // underneath, then the white stroke, 2.2 wide, goes down its middle, leaving a gap of 1.1 units
  // on either side. The stroke's ends lie 5.8 units from the centre on both axes, which is a
  // distance of about 8.2, so they meet the ring.
  static const GlyphOps ops = { { "R", { 10, 10, 8.2, 2.2 } },
                                { "HL", { 4.2, 15.8, 15.8, 4.2, 4.4 } },
                                { "L", { 4.2, 15.8, 15.8, 4.2, 2.2 } } };
  return ops;
}

// The spot on a main glyph where a second glyph can sit and still be readable.
struct Holder {
  // ax and ay are the centre of the mark, in the same 20-unit box as the glyph's own points; size
  // is the mark's side as a share of that box. For "crown", { 10, 12.5, 0.32 } gives a mark 6.4
  // units wide, from 6.8 to 13.2 across and from 9.3 to 15.7 down, which lies in the solid part
  // under the points.
  double ax, ay, size;
};

// Glyphs with a large enough solid area to carry a mark. Being listed here also decides which
// glyph of a pair becomes the main one, so adding or removing a row can change the look of every
// pair that uses the glyph, not just the place of its mark.
const std::unordered_map<std::string_view, Holder>& holders() {
  // The spots follow the shapes in glyphs(), so a glyph whose points are moved may need its row
  // here adjusted too. For example "moon" is carved on its upper right, and its mark is therefore
  // centred to the lower left at 7.5, 11.5.
  static const std::unordered_map<std::string_view, Holder> table = {
    { "apple", { 10, 12, 0.45 } },     { "boot", { 8.5, 7.5, 0.34 } },      { "burst", { 10, 10, 0.42 } },
    { "cloud", { 11, 11.5, 0.42 } },   { "coin", { 10, 10, 0.45 } },        { "crown", { 10, 12.5, 0.32 } },
    { "drop", { 10, 12, 0.45 } },      { "fist", { 10, 13.2, 0.36 } },      { "flame", { 10, 12.2, 0.4 } },
    { "gem", { 10, 8.5, 0.36 } },      { "hand", { 10, 13.5, 0.38 } },      { "heart", { 10, 9.5, 0.45 } },
    { "helmet", { 10, 8, 0.38 } },     { "ice", { 6.8, 11.5, 0.3 } },       { "jar", { 10, 12.5, 0.42 } },
    { "moon", { 7.5, 11.5, 0.36 } },   { "orb", { 10, 10.5, 0.55 } },       { "pennant_down", { 10, 8.8, 0.5 } },
    { "pennant_up", { 10, 12, 0.5 } }, { "rock", { 10, 11, 0.5 } },         { "scroll", { 10, 10, 0.42 } },
    { "seal", { 10, 10.5, 0.48 } },    { "shield", { 10, 9, 0.5 } },        { "star", { 10, 10.5, 0.32 } },
    { "toad", { 10, 13, 0.42 } },      { "wingboot", { 10.2, 7.5, 0.34 } },
  };
  return table;
}

// "kind|name" -> "main/mark" or "main".
const std::unordered_map<std::string, std::pair<std::string, std::string>>& effectMap() {
  // The lambda runs once, on the first call, and splits the "main/mark" texts then, so that later
  // lookups only have to find a key.
  static const auto table = [] {
    std::unordered_map<std::string, std::pair<std::string, std::string>> out;
    // The rows hold views of literals, while the map stores strings of its own, because its keys
    // are joined from two parts and exist nowhere as a literal.
    const auto add = [&](std::string_view kind,
                         std::initializer_list<std::pair<std::string_view, std::string_view>> rows) {
      for (const auto& [name, glyph] : rows) {
        // Only the first slash splits the text, so a glyph name must not contain one. "shield/up"
        // has it at index 6 and becomes "shield" and "up"; "shield" has none and becomes "shield"
        // with an empty mark, which drawGlyph takes as a single glyph.
        const size_t slash = glyph.find('/');
        // Assignment through the key means that a name repeated within one kind silently keeps its
        // last row.
        out[std::string(kind) + "|" + std::string(name)] =
            slash == std::string_view::npos
                ? std::pair<std::string, std::string> { std::string(glyph), "" }
                : std::pair<std::string, std::string> { std::string(glyph.substr(0, slash)),
                                                        std::string(glyph.substr(slash + 1)) };
      }
    };
    // The kind is part of the key because names recur across kinds: "Purify" is the glyph "purify"
    // as a stat and "sparkle" as a buff. The kind texts used in these three calls must be the ones
    // callers pass to lookup, or every row of that kind falls back to the arrow.
    add("stat", { { "Agility", "wingboot" },
                  { "Critical", "bolt" },
                  { "Dodge", "wind" },
                  { "Purify", "purify" },
                  { "Accuracy", "cross" },
                  { "Combustion", "flame/smoke" },
                  { "Reactive Force", "shield/reflect" } });
    // Names are matched exactly, including case, spaces and punctuation, as in "Toad Spirit:
    // Attention". The order within a pair counts only when both glyphs are holders or neither is:
    // "swirl/shield" draws like "shield/swirl", since only the shield can carry a mark, whereas
    // "shield/flame" and "flame/shield" would differ.
    add("buff", { { "Agility Increase", "wingboot/up" },
                  { "Alter Reality", "orb/spiral" },
                  { "Aqua Regia", "drop/bubble" },
                  { "Attacker Disoriented", "shield/spiral" },
                  { "Attacker Poison", "shield/skull" },
                  { "Attacker Slow", "shield/clock" },
                  { "Attacker Ultra Poison", "shield/virus" },
                  { "Attention", "eye" },
                  { "Bizarre", "burst/spiral" },
                  { "Bleeding Attacker", "drop/reflect" },
                  { "Bleeding Protection", "shield/drop" },
                  { "Bless", "crown/sparkle" },
                  { "Bloodfeed", "fang/drop" },
                  { "Boundless", "infinity" },
                  { "Breakthrough", "fist/crack" },
                  { "Combustion Boost", "pennant_up/bomb" },
                  { "Concentration", "target" },
                  { "CP Guard", "swirl/shield" },
                  { "CP Shield", "shield/waterdrop" },
                  { "Critical Boost", "pennant_up/bolt" },
                  { "Damage Absorption", "shield/bubble" },
                  { "Debuff Clear", "broom" },
                  { "Debuff Resist", "shield/ban" },
                  { "Emberstep Demonic", "boot/flame" },
                  { "Energize", "orb/sparkle" },
                  { "Evade", "log" },
                  { "Excitation", "burst" },
                  { "Extreme Mode", "burst/fist" },
                  { "Fire Wall", "flame/bars" },
                  { "Flame Armor", "helmet/flame" },
                  { "Flexible", "bamboo" },
                  { "Flexible Boost", "pennant_up/bamboo" },
                  { "Frenzy", "fist/spiral" },
                  { "Guard", "hand" },
                  { "Heavy Voltage", "cloud/bolt" },
                  { "Illuminated Chakra Mode", "orb/sun" },
                  { "Increase Accuracy", "pennant_up/kunai" },
                  { "Increase Charge Master", "orb/swirl" },
                  { "Increase Critical Chance", "pennant_up/shuriken" },
                  { "Increase Dodge Chance", "pennant_up/wind" },
                  { "Increase Silhouette Chance", "pennant_up/figure" },
                  { "Inquisitor", "gem/eye" },
                  { "Invincible", "shield/sparkle" },
                  { "Kurama Cloak", "fox" },
                  { "Lava Shield", "shield/flame" },
                  { "Lightning Armor", "helmet/bolt" },
                  { "Max CP Up", "pennant_up/swirl" },
                  { "Meditation", "lotus" },
                  { "Mortal", "scythe" },
                  { "Ocean Atmosphere", "wave" },
                  { "Overload", "burst/bolt" },
                  { "Overwhelm", "fist/up" },
                  { "Peace", "dove" },
                  { "Plus Extra HP", "heart/plus" },
                  { "Plus Protection", "shield/plus" },
                  { "Poison Protection", "ban/skull" },
                  { "Preservation", "jar" },
                  { "Protection", "shield/up" },
                  { "Purify", "sparkle" },
                  { "Purify Boost", "pennant_up/talisman" },
                  { "Rage", "fist/flame" },
                  { "Rampage", "horn" },
                  { "Random Debuff", "dice" },
                  { "Rapid Cooldown", "hourglass" },
                  { "Reactive Boost", "pennant_up/reflect" },
                  { "Reactive Force", "shield/reflect" },
                  { "Reduce Attacker CP", "hand/swirl" },
                  { "Reduce Attacker HP", "shield/heart" },
                  { "Reduce Cooldown", "pennant_down/hourglass" },
                  { "Reduce CP Consumption", "pennant_down/swirl" },
                  { "Reduce Wind CD", "pennant_down/wind" },
                  { "Reflect", "mirror" },
                  { "Reflective Strike", "shield/sword" },
                  { "Regeneration", "heart/leaf" },
                  { "Restoration", "cross" },
                  { "Rewind", "clock" },
                  { "Sage Mode", "toad/sparkle" },
                  { "Saiken Cloak", "orb/drop" },
                  { "Self Love", "heart/sparkle" },
                  { "Senju Mark", "leaf/seal" },
                  { "Serene Mind", "drop/sparkle" },
                  { "Shield", "shield" },
                  { "Shukaku Blessing", "jar/sparkle" },
                  { "Slug Sage", "bubble/heart" },
                  { "Solar Might", "sun" },
                  { "SP Regeneration", "orb/flame" },
                  { "Stealth", "smoke" },
                  { "Strengthen", "fist" },
                  { "Stubborn", "rock" },
                  { "Stun Attacker", "shield/star" },
                  { "Supercharged", "orb/bolt" },
                  { "Taijutsu Strengthen", "fist/bolt" },
                  { "Time Distortion", "coin/spiral" },
                  { "Titan Mode", "helmet" },
                  { "Toad Spirit", "toad" },
                  { "Toad Spirit: Attention", "toad/eye" },
                  { "Toad Spirit: Concentration", "toad/target" },
                  { "Tolerance", "shield/leaf" },
                  { "Unyielding", "shield/crown" },
                  { "Venom Spread", "drop/skull" },
                  { "Vigor", "heart/bolt" },
                  { "Wellness", "apple" },
                  { "Wider", "arrows4" },
                  { "Wolfram", "ingot" } });
    // Pairs with "ban" may name it on either side: "ban/eye" and "orb/ban" both show the other
    // glyph crossed out. A few names here are in lower case, such as "oil" and "add_cooldown", and
    // have to stay so to be found.
    add("debuff", { { "+ CP Consumption", "pennant_up/swirl" },
                    { "add_cooldown", "pennant_up/hourglass" },
                    { "Azure Scorch", "flame/sparkle" },
                    { "Barrier", "hex" },
                    { "Blaze", "flame/wind" },
                    { "Bleeding", "drop" },
                    { "Blind", "ban/eye" },
                    { "Bloodlust", "eye/drop" },
                    { "Botched", "scroll/crack" },
                    { "Buff Negate", "ban/shield" },
                    { "Burn", "flame" },
                    { "Burning", "flame/clock" },
                    { "Capture", "net" },
                    { "Chaos", "spiral" },
                    { "Charge Disabled", "orb/ban" },
                    { "Chill", "snow" },
                    { "Chilly", "ice" },
                    { "Clarify", "gem/eye" },
                    { "Conduction", "drop/bolt" },
                    { "Conefinement", "orb/lock" },
                    { "Cosmic Flame", "flame/moon" },
                    { "Covid", "virus" },
                    { "CP Burn", "flame/swirl" },
                    { "CP Reduce", "pennant_down/swirl" },
                    { "Dark Curse", "seal/skull" },
                    { "Darkness", "cloud" },
                    { "Decrease Charge", "orb/down" },
                    { "Decrease Critical Chance", "pennant_down/shuriken" },
                    { "Decrease Critical Damage", "star/crack" },
                    { "Decrease Max CP", "jar/swirl" },
                    { "Decrease Reactive Chance", "pennant_down/reflect" },
                    { "Demonic Curse", "seal/horn" },
                    { "Disable Item Effects", "gem/ban" },
                    { "Disable Passive Talent", "scroll/ban" },
                    { "Disable Weapon Effect", "ban/kunai" },
                    { "Dismantle", "sword" },
                    { "Disoriented", "spiral/star" },
                    { "Disperse", "ban/sparkle" },
                    { "Distract", "cloud/spiral" },
                    { "Earth Faint", "rock/star" },
                    { "Ecstasy", "heart/spiral" },
                    { "Embrace", "hand/chain" },
                    { "Enraged", "horn/flame" },
                    { "Expose Defence", "shield/crack" },
                    { "Fear", "ghost" },
                    { "Fire Faint", "flame/star" },
                    { "Flaming", "burst/flame" },
                    { "Frostbite", "hand/snow" },
                    { "Frozen", "ice/snow" },
                    { "Fury", "cloud/fist" },
                    { "Future Sentence", "scroll/skull" },
                    { "Hanyaoni", "horn" },
                    { "Hemorrhage", "drop/crack" },
                    { "Holdback", "fist/chain" },
                    { "Infection", "virus/drop" },
                    { "Internal Injury", "heart/crack" },
                    { "Isolate", "orb/figure" },
                    { "Kekkai", "hex/seal" },
                    { "Labyrinth Rage", "spiral/flame" },
                    { "Lightning Faint", "bolt/star" },
                    { "Lock", "lock" },
                    { "Meridian Cut-Off", "ban/swirl" },
                    { "Meridian Injury", "orb/crack" },
                    { "Meridian Seal", "talisman" },
                    { "Muddy", "drop/rock" },
                    { "Numb", "hand/bolt" },
                    { "Oblivion", "moon/ghost" },
                    { "oil", "drop/wave" },
                    { "Parasite", "virus/heart" },
                    { "Passives Disabled", "ban/gear" },
                    { "Petrify", "rock/lock" },
                    { "Poison", "skull" },
                    { "Prison", "bars" },
                    { "Recoil Curse", "seal/reflect" },
                    { "Reduce Agility", "boot/down" },
                    { "Reduce HP", "heart/down" },
                    { "Reduce HP & CP", "heart/swirl" },
                    { "Reduce SS", "orb/minus" },
                    { "Restriction", "chain" },
                    { "Reverse Charging", "orb/reflect" },
                    { "Reverse Healing", "heart/reflect" },
                    { "Silhouette", "figure" },
                    { "Skip Turn", "ban/hourglass" },
                    { "Sleep", "moon" },
                    { "Snake Mark", "snake/seal" },
                    { "Snake Shadow", "snake" },
                    { "Soul Chains", "moon/chain" },
                    { "Stun", "star" },
                    { "Suffocate", "cloud/x" },
                    { "Tease", "burst/spiral" },
                    { "Theft", "hand/coin" },
                    { "Thunder Faint", "cloud/star" },
                    { "Time Stop", "ban/clock" },
                    { "Toxic Tooth", "fang" },
                    { "Transform", "smoke" },
                    { "Ultra Bleeding", "drop/skull" },
                    { "Ultra Burning", "flame/skull" },
                    { "Ultra Poison", "burst/skull" },
                    { "Unwell", "apple/virus" },
                    { "Vulnerable", "helmet/crack" },
                    { "Water Faint", "drop/star" },
                    { "Weak Body", "bone" },
                    { "Weaken", "pennant_down/sword" },
                    { "Weapon Attack Penalty", "pennant_down/kunai" },
                    { "Wheel Flame", "wheel/flame" },
                    { "Wind Faint", "wind/star" } });
    return out;
  }();
  return table;
}

// Finds the shape list of a glyph, or null for an unknown name, which drawOps accepts and draws as
// nothing. The pointer leads into the static table, so the caller neither owns nor frees it.
const GlyphOps* glyphOps(std::string_view name) {
  const auto it = glyphs().find(name);
  return it == glyphs().end() ? nullptr : &it->second;
}

}  // namespace

// Disc colour for a kind. A kind that is neither "stat" nor "debuff" counts as a buff, in line
// with lookup, which gives such a kind the "up" arrow.
uint32_t EffectIcons::CHIP(std::string_view kind) {
  if (kind == "stat") return CHIP_STAT;
  if (kind == "debuff") return CHIP_DEBUFF;
  return CHIP_BUFF;
}

// Main and mark glyph names for an effect, as a copy the caller may change. The mark is empty when
// the icon is a single glyph. With kind "debuff", "Stun" gives "star" and no mark, while "stun" is
// not in the table and gives "down".
std::pair<std::string, std::string> EffectIcons::lookup(std::string_view kind, std::string_view name) {
  const std::string key = std::string(kind) + "|" + std::string(name);
  if (const auto it = effectMap().find(key); it != effectMap().end()) return it->second;
  // An effect without a row still gets an icon that tells harm from help: a down arrow for
  // debuffs, an up arrow for everything else, unlisted stats included.
  return { kind == "debuff" ? "down" : "up", "" };
}

// Names of the glyphs that can be drawn, copied out of the table.
std::vector<std::string> EffectIcons::glyphNames() {
  std::vector<std::string> out;
  for (const auto& [name, ops] : glyphs()) out.emplace_back(name);
  // The hash map yields its entries in no fixed order, so sorting is what makes the list the same
  // on every run and platform.
  std::sort(out.begin(), out.end());
  return out;
}

// True when the name has a shape list. It tests the glyph table only, so it says nothing about
// effect names, which lookup resolves.
bool EffectIcons::hasGlyph(std::string_view name) { return glyphOps(name) != nullptr; }

// True when the glyph can carry a mark, which is the same test drawGlyph uses to choose the main
// glyph of a pair.
bool EffectIcons::isHolder(std::string_view name) { return holders().contains(name); }

// The full "kind|name" keys, not bare effect names. Sorting compares characters by code, so buffs
// come first, then debuffs, then stats, and within the debuffs "add_cooldown" and "oil" follow the
// capitalised names.
std::vector<std::string> EffectIcons::mapKeys() {
  std::vector<std::string> out;
  for (const auto& [key, pair] : effectMap()) out.push_back(key);
  std::sort(out.begin(), out.end());
  return out;
}

// Builds a new shape holding the finished icon, drawn in a square of the given size whose top left
// corner is at 0, 0. The size has to be above 2, because the disc's radius is half of it less 1.
// Nothing is cached here: each call draws the icon anew.
std::shared_ptr<platform::display::Shape> EffectIcons::chip(std::string_view kind, std::string_view name, double size) {
  auto shape = std::make_shared<platform::display::Shape>();
  auto& g = shape->graphics();
  const uint32_t disc = CHIP(kind);
  // The outline grows with the icon but is never thinner than 1: size 48 gives 2, while size 12
  // would give 0.5 and is raised to 1.
  g.lineStyle(std::max(1.0, size / 24), INK, 1);
  g.beginFill(disc, 1);
  // The radius stops 1 short of the square's edge to leave room for the outline; at size 48 it is
  // 23.
  g.drawCircle(size / 2, size / 2, size / 2 - 1);
  g.endFill();
  // Ends the outline before the glyph is drawn. The filled ops in drawOps set no line style of
  // their own and would otherwise be edged in ink too.
  g.lineStyle();
  // The disc's colour goes along because carved details are not real holes: they are painted in
  // that colour and vanish into the disc only if it is exactly the one used for the fill.
  drawGlyph(g, lookup(kind, name), size, disc);
  return shape;
}

// Lays out one or two glyphs in the middle of the disc. There are three cases, tested in this
// order: a single glyph at full size, a glyph crossed out by the ban sign, and a main glyph with a
// small mark in inverted colours on top of it.
void EffectIcons::drawGlyph(platform::display::Graphics& g, const std::pair<std::string, std::string>& pair,
                            double size, uint32_t disc) {
  // b is the side of the glyph box, i the margin that centres it and k the scale from the 20-unit
  // box to the icon. At size 100 they are 64, 18 and 3.2, so the point 10, 10 of a glyph lands on
  // 50, 50, the centre of the disc.
  const double b = size * 0.64;
  const double i = (size - b) / 2;
  const double k = b / 20;
  // Copies, because the two may be swapped below and the caller's pair must not change.
  std::string main = pair.first;
  std::string mark = pair.second;
  if (mark.empty()) {
    drawOps(g, glyphOps(main), i, i, k, WHITE, disc);
    return;
  }
  // This has to come before the holder logic: "ban" is no holder, so "ban/shield" would otherwise
  // become a shield with a tiny ban sign on it.
  if (main == "ban" || mark == "ban") {
    const std::string& other = main == "ban" ? mark : main;
    // The glyph shrinks to 0.56 of the box and moves in by 0.22 on each side, which keeps it
    // centred since 0.22 + 0.56 + 0.22 is 1. At size 100 it starts at 32.08 and is 35.84 wide, so
    // it fits inside the ring. The sign is drawn after it, as its carved band has to cut through
    // the glyph.
    drawOps(g, glyphOps(other), i + 0.22 * b, i + 0.22 * b, 0.56 * b / 20, WHITE, disc);
    drawOps(g, &banOverlay(), i, i, k, WHITE, disc);
    return;
  }
  // Puts the glyph that can carry a mark underneath. "fang/drop" becomes a drop with a fang on it,
  // because only the drop is a holder. With two holders, as in "rock/star", the order in the
  // effect table stands.
  if (!holders().contains(main) && holders().contains(mark)) std::swap(main, mark);
  drawOps(g, glyphOps(main), i, i, k, WHITE, disc);
  const auto holder = holders().find(main);
  // When neither glyph is a holder, the main one is shown alone and the mark is dropped, as there
  // is no spot known for it.
  if (holder == holders().end()) return;
  // Side of the mark in the icon's own units. For "shield/up" at size 100 it is 64 * 0.5 = 32.
  const double m = b * holder->second.size;
  // The holder gives the mark's centre, so half its side is taken off to get the corner drawOps
  // expects: for "shield/up" at size 100 that is 18 + 32 - 16 = 34 across and 18 + 28.8 - 16 =
  // 30.8 down, at scale 1.6. The colours are exchanged, since the mark lies on a white glyph: it
  // is painted in the disc's colour and its carved details in white, so the skull of
  // "shield/skull" has white eyes.
  drawOps(g, glyphOps(mark), i + holder->second.ax / 20 * b - m / 2, i + holder->second.ay / 20 * b - m / 2, m / 20,
          disc, WHITE);
}

// Paints a shape list with its box's corner at ox, oy and each unit scaled by k. fg is used for
// plain ops, bg for carved ones, so bg must be the colour of whatever lies beneath the glyph. An
// op with an unknown code or too few values is skipped, and the others are still drawn.
void EffectIcons::drawOps(platform::display::Graphics& g, const GlyphOps* ops, double ox, double oy, double k,
                          uint32_t fg, uint32_t bg) {
  if (!ops) return;
  for (const GlyphOp& op : *ops) {
    std::string_view code = op.code;
    uint32_t colour = fg;
    // A leading H changes the colour alone. What remains of the code is handled as the plain op,
    // so "HC" is a C in the background colour.
    if (code.starts_with('H')) {
      colour = bg;
      code.remove_prefix(1);
    }
    const std::vector<double>& v = op.v;
    // Both helpers take an index into the values, not a point number: the x of a point is at an
    // even index and its y at the next one.
    const auto px = [&](size_t n) { return ox + v[n] * k; };
    const auto py = [&](size_t n) { return oy + v[n] * k; };
    // Six values make three points, the least that encloses an area. The outline is closed by the
    // line back to the first point, so a glyph need not repeat it, and an odd value at the end is
    // ignored.
    if (code == "P" && v.size() >= 6) {
      g.beginFill(colour, 1);
      g.moveTo(px(0), py(1));
      for (size_t n = 2; n + 1 < v.size(); n += 2) g.lineTo(px(n), py(n + 1));
      g.lineTo(px(0), py(1));
      g.endFill();
    } else if (code == "C" && v.size() >= 3) {
      g.beginFill(colour, 1);
      g.drawCircle(px(0), py(1), v[2] * k);
      g.endFill();
    } else if (code == "R" && v.size() >= 4) {
      g.lineStyle(std::max(1.0, v[3] * k), colour, 1);
      // The radius runs to the stroke, not to a filled edge. Stroke widths scale with the icon but
      // stay at 1 or more: at size 24 the scale is 0.768, so a width of 0.8 would come to about
      // 0.61 and is raised to 1 to remain visible.
      g.drawCircle(px(0), py(1), v[2] * k);
      // The style is cleared after each stroked op so that the next filled one gets no border.
      g.lineStyle();
    } else if (code == "L" && v.size() >= 5) {
      // The width is the last value, however many points come before it, and five values are the
      // least: two points and a width.
      g.lineStyle(std::max(1.0, v.back() * k), colour, 1);
      g.moveTo(px(0), py(1));
      // The bound n + 2 keeps the width from being read as a coordinate. For { 4, 4, 16, 16, 3.2 }
      // the loop runs once, for the point at index 2, and stops at index 4, where the width is.
      // The line is not closed, unlike a polygon.
      for (size_t n = 2; n + 2 < v.size(); n += 2) g.lineTo(px(n), py(n + 1));
      g.lineStyle();
    }
  }
}

}  // namespace dw

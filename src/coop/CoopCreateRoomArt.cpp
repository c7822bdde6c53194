/*
 * Holds the pictures of the create room screen as base64 PNG text inside the program, turns them
 * into bitmaps, and builds the round help button from three of them. decode does the two steps
 * from text to pixels, and helpButton calls it once for each button state. The button changes its
 * look through its own mouse listeners, which show one state picture and hide the other two.
 * Nothing is cached, so each call decodes again and returns objects of its own.
 */
#include "coop/CoopCreateRoomArt.h"

#include "com/utils/DisplayNames.h"
#include "platform/crypto/Encoding.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/Png.h"

namespace dw {

using platform::display::Bitmap;
using platform::display::BitmapData;

namespace {

// The largest of the six pictures is 303 by 329.
constexpr size_t MAX_PIXELS = 400 * 400;

}  // namespace

// Drawn by scripts/coop-create-room-pictures.py.
const std::string_view CoopCreateRoomArt::GEDO_PORTRAIT_PNG =
    "iVBORw0KGgoAAAANSUhEUgAAAS8AAAFJCAYAAADKc6ufAAAIfUlEQVR42u3dwU2bWxSFURdhCYlZ2siIUlIGRaQSisg4RVBCBnRABBKTKNjm9/"
    "X9z75nIX2z58m57KUo0YPDocjX928Pr5Lqd+j85RtAAhqwJIEMWpLaI+bxJEUh5rEkRSHmcSTFIeZBJEUB5hEkxSHm8JLiAHNwSXGAObSkOMAc"
    "WFIcYA4rKQ4wB5UUB5hDSooEzBElxeHlgJLiAHM4SZGAOZqkOLwcTFIkYI61T79/PbmD99FWvBxq33EYiLfRRsAcyUDkbeLwcqD9x2Eg3kcbAH"
    "Mc45D3icPLYeqMw0C8jb4AmKPUGYeBeB/ByzjkfVbGy0GMQ94nEjDHqDUMA/E+gpdxyPvAS8bhfbwPvHRmGMbhjXQGL4eoOwzj8D46AZgjGIe8"
    "D7w0dBjG4Y0EL8OQN4KXZg7DOLyP4BU5DOPwRoKXYcgbwUuG4Y28EbyMwji8keBlGPJG8JJheCNvBC9tH4VheCfBK3YUhuGNBC/DkDeCl2aNwj"
    "C8k+BlFPJO8NLMURiGNxK8IkdhGN5J8DIKeSd4ySi8k3eCl0EYhncSvIxC3gleMgrv5J3gZRBG4a0Er4aDMArvJHgZhbwTvDRrEEbhrQQvg5C3"
    "gpdmDsIovBO8HCFyEEbhreDlCAbhrbwVvGQQ3spbwcsYjMJbCV4GIW8FLxmEt/JW8DIGg/BeglfDMewxiMcfP4fmrQQveJXEqSJu8IKXdh7DtY"
    "OoBtUs0FLfS/BqiVcqVLcADV7wUoExnBrE6mBtgazqWwle7eD6dxBdwboUsmrvJXi1xgtSl0MGL3gJXpHBC14qAhfAsuACGLzgBS94wUvwghe8"
    "4AUueMELYPCCF8BWhQte8IIXvOAFLyXDBa88vAAGL3jBC17wUjJeAMuCC17wAhe8YvECGLzgBS94wUvwghe84AUugIELYPCCF7zgJXjBC17wgh"
    "e44AUvgMELXgBrCBe84AUveMELXkqFC16ZeAEMXvCCF7zgpVS8ugOW+mb2Bq/2cMHrCWDwghe0IAYveMELVECDF7z8kg355RzwUjG8gNIbNPuD"
    "1+ZmfvOCAmjwgld5uAAANIDB62ZwjfqGNGygXfv9Y5Pw+hJcW775DFajQfv4nG3CaxhchqhZoAEMXpvxMjDtCRq84HUxXFLVbBVe4BLA4AUuCW"
    "DwApcEMHjBS/CCF7gkgMELXBLA4AUuCV7wkuAFL3BJAIMXuCSAwUuCF7zAJQEMXvCS4AUvcAlg8AKXBDB4wUuCF7zAJbUFDF4SvOAFLglg8IKX"
    "BK9OePlmlXoABi8JXvAClwQweMFLglcHvHxzSr0Ag5cEL3jBS4IXvMAlAQxekuAFLglg8IKXBC94SYIXuCSAwQteV/by/HhRBumO8IJXxMiM0B"
    "3hBa6lxtYdMXfsARi8Fh5bN8TcEV7wWmxsqyPmjvACV4PBrQaYO/YFDF4NB7fK8NwRXvBqOLj04bkjvA7g6ju41OG5I8DgZXBxw3NHeMHL4OKG"
    "547wgpfBxQ3PHeEFL6ODF7zgBa61Bld1eO4IMHgZHbzgBS94rTm4asNzR3jBa4HR3d8d/xu83BFe8Co5uM/GduvxuWMvwODlT13Tx3ar8bmjP3"
    "3BC17TBjdyeO54hBe84GV07ggveIGrwfDcEV7wMjp4wQte8Lr96EYNbtTw3DH7jvCCl9G5I7zgBS+jc0d4NcGr0780Gp07AgxeRgcveMELXkbn"
    "jvCCF7z8E787wgte8IKXO8ILXv63Fv97UHO44AUvo3NHeMGr749/9iNx3BFe8PJD9PwwQj+MEF7w8uOL3dEvoIUXvPziCHeEF7wA5lefuSO84G"
    "V07ggveHXFy6+pd0d4wQte8HJHeMHL8DIH547wgpfhxQ7OHeEFL8OLHZw7wgtehueO4IIXvPKG547uCC+AxQ3PHd3RL+CAV9zw3NEd4QWvqPGt"
    "fEN3hBe8Fhxfh9u5I7zgtdD4uqHljvCCV+gIu2PljvCClwQveMFLgldrvAAmgQtekuAFLwle8IKXBC94SYIXwCRwwQteErzgJQle8JLgBS94Sf"
    "CCF8AkcMFLErzgJcELXgCTwAUvSfCClwQveAFMAhe8fANK8IKXBC94AUwCF7zgJcELXpLgBTAJXPCClwSvjngBTOoFF7wkeMELXhK84AUwCVzw"
    "kgQvgEngghe8JHjBC2BSI7jgJcELXgCTwAUveEnw6ooXwASuB3jBS4IXvAAmgQteAJM6wgUvCV7wApgELnjBS4IXvNYA7P7u+N7Ln+eTffx3n+"
    "Xz5z8PLngBbCBa8Jn/eXDBC16D4ILP/M/DC14AGwAXfPb5PLjgBTB4wQtc8FoZMHjU+zy44AUveMELXvBaFTB4wAtc8IoEDB7wAhe8IgGDB7zA"
    "Ba9IwOABL3DBC14+Dy94AawCXtoncMELYPCCF7jgtSpgsIAXuOAVCRgs4AUueEUCBgt42R68ACZwwQtg8IIXuOAFMICBC1zwApjABS/5OzBo+T"
    "sueAFMAhe8ACZwCV4QE7TgJYAJXPACmMAleAFM4IKXICZowQtgApfgBTCBC16CmKAFLwEMXIIXxAQtwQtigha8BDBwCV4QE7QEL4gJWvASxKAl"
    "eAli0BK8ICZowUsgA5bgJYhBS/ASyIAleIEMWIKXQAYswUsgA5bgpQageTvBS+VB8yaCl0ri5qaClyR4SRK8JAlekgQvSal4vX05hKQ4uOAlCV"
    "6SBC9JgpekFfECmKRIuOAlCV6SNBMvgEmKhAtekmLxApikSLjgJSkWL4BJioQLXpJi8QKYpEi44CUpFi+ASYqEC2CSYuGCl6RYvAAmKRIugEmK"
    "hQtgkmLhApikWLgAJikWLoBJioULYJJi4YKYpFi0ACYpGi6ISYpFC2KSotGCmKRotCAmQWu5Lw8sAQtoklpC9Rc5U52+Pq13wgAAAABJRU5Erk"
    "Jggg==";
// The adjacent literals join into one unbroken base64 text, so the places where the lines split
// mean nothing. A picture can only be exchanged as a whole: a character lost or added at a line's
// end damages the data after it.
const std::string_view CoopCreateRoomArt::BATTLE_SCORE_PNG =
    "iVBORw0KGgoAAAANSUhEUgAAAQQAAAAjCAYAAABy1nQwAAABt0lEQVR42u3cQW6EMAxAUS7cO+UwPVEv0G6qqouhTQbHcZj3JXaMIbH1YeKI4w"
    "AAAAAAAAAAAACAuny8v32OHFExo+7nLOaMOJnzHHXdzBrIjFNtLJn5IgRCIARCKCuE9n1cFcLDOBcT8RNzRpyesU8qsKevm1kDmXEq3MOqfKUJ"
    "4ddATo/BJ+lwnLPfDt5nWJwZQuiZ545xReb933x1zk9anM46jKrn5fkiBEIgBEIoI4Th86PiRJ2/+3Wr5X2XvKyKc8suAyEQAiEQAiEQAiEQAi"
    "EQAiEQwh8TMthjPV0Umt3K3F0IxXrZLapfX00ImfVMCIRACIRACMeijRwvKIS019SovG8qhJB6vs3filV9W2sIJXvZUXmvtobQs/9kx3wRAiEQ"
    "AiHoMugyFK2TXboMq/JOCIRACLXrsGUulhICIRACIRACIRDCJkI4MrsnWwshqm97VyFU+GBLtbyfPXkvjKsl1mHbJV+EQAiEQAhbCCHkFetFhP"
    "CwUCtseln1pazMLyYdiRuc7vgXox0x/dY2OCGzz59x3StzFRWnWt5n19KqOqyWL0IgBEIgBAAAAAAAAAB4ki/50fxvLXLVXQAAAABJRU5ErkJg"
    "gg==";
const std::string_view CoopCreateRoomArt::EVENT_BOSS_PNG =
    "iVBORw0KGgoAAAANSUhEUgAAAUAAAAAzCAYAAADmUdFxAAACM0lEQVR42u3cQW7jMAxAUV+69/Fteqdu2k03RQHFgCiRVN4HvBtAkcO8QTQZX5"
    "ckSZIkSZIkSZIkSZIkSXqbvj4/vldfT9eN3of95u33lHnOei0d70HLuQKC/QIQgABc+wG5f69XH+B/f24ShEfr2m/8fg8CMPQ9qr7uzGtpOVdA"
    "sF8AAhCAQLBfAAIQgH8Wjr5KgpC13+jzlhf3b/hag+5LSQBn3sOgM942605+fpevC0AAAhCAANw0MG3WzfoqGv21ZObrxo77V71T5qrjPHecFw"
    "ACEIAABCAAAQhAAAIQgKlnU5NnPwAEIAABCEAAAhCAAGw3MNU/cAAEIAANKgABCEAAGlQAAtA8HwZg1pMjrob/NWzhfofnggDcPs/3VfCH/TPz"
    "EvQElqx1AQhAAAIQgNUG5tGbfhCAy/cLQPO866EEV8OHPxgYAAIQgAA0MAAEIAABGHejZ66O/1pXfb/D8xYAlnsaTPb7sWy/RdcFIAABCEAAlh"
    "98v5uqBZbfAdaaq3f7fV/VJ0IbVAACEIAANKgABCAAARhf1HnL6PwBgAAEoHUBCEAAAtC6JQd/x7ABEIAAtC4AAQhAAAIQgAAEIAABuPBaeC44"
    "PO+rtF8A5gG442kwT2d3x1NoTl4XgAAEIAAB2AzA0h/0HfsFYFsAU2Yt6y/06usCEIAABCAAAQhAAAIQgHHdG67o19dxvx3vS8eqz270uln7rX"
    "SfAQhAAAIQgJIkSZIkSZIkSZKkE/oBVb1+NIZBPL0AAAAASUVORK5CYII=";
// The look at rest, and the first of the three help pictures. helpButton gives all three the same
// scale and offset, taken from HELP_WIDTH and HELP_HEIGHT, so they must share one size or the
// button would jump as its state changes.
const std::string_view CoopCreateRoomArt::HELP_UP_PNG =
    "iVBORw0KGgoAAAANSUhEUgAAAFoAAABmCAYAAABLEIbUAAAB90lEQVR42u3d220DMQxE0S0iQICU4lLSgxtJXakoDTjf+cryIXFI3QG2gYOBsF"
    "5L1HURQgghhBCyPh/vby/Pg9wiWOCLYIEvBj4G3IPx8/00PUeDr0LNxh8NvAo3gg4w4PeRq4Gt4O2Q1YAt4EcAPz6/TM9Y8GxkK+wKeDnsLOBs"
    "3Cx0CewM5F3AEfBS7ChyFbAXvAQ7gqwC7AHfjj0NOYoNclfs6cgS2B7kbsBW8CXYVujuyHew06FPbHNJq09F9mKzZCgvISD7sJe1eTryf9ihVt"
    "PmDa1WaXMkLVqt0uZO0OZWK63NitBprVZam7tBm1qt9KahCm1ptRx0NtZq/BB05bIxBfoWduWy0Q061GqggZ4DPe3bhhL0H+xpH5B2vfKZWw00"
    "0EADPRha5Sc40EADDTTQQI9/mwAaaKBd0KrYStDuP2mBPuB79OQtYkCrQ4OdsLeDVg/f1wG02PKh8NaxZEuYWquVoc1bd5VbXQ2duhldudWq0O"
    "7jFaqtVvwkGjowxGGhTYeF+AGz6fgbBzo3nwnniPKGI8ocun9qTzhgyaDV2oNRGPXDXCUmhTGOjQGDPQYMMjKz2XxShsAy1lgLmUHdjJ5n1j+X"
    "KXA9yMy7WLjw5gDw4+/M4lKyAnCu2SsE5+LIhuDX6QG2GTxyhBBCCCFkQ34B3f0ayZTJ17YAAAAASUVORK5CYII=";
const std::string_view CoopCreateRoomArt::HELP_OVER_PNG =
    "iVBORw0KGgoAAAANSUhEUgAAAFoAAABmCAYAAABLEIbUAAAB9UlEQVR42u3d220DMQxE0S3CQIDU5XJSgitKNenE+c5Xlg+JQ+oOsA0cDIT1Wq"
    "KuixBCCCGEkPX5/Hi8PQ9yi2CBL4IFvhj4GHAPxvvnZXqOBl+Fmo0/GngVbgQdYMDvI1cDW8HbIasBW8CPAH5+fZueseDZyFbYFfBy2FnA2bhZ"
    "6BLYGci7gCPgpdhR5CpgL3gJdgRZBdgDvh17GnIUG+Su2NORJbA9yN2AreBLsK3Q3ZHvYKdDn9jmklafiuzFZslQXkJA9mEva/N05P+wQ62mzR"
    "tardLmSFq0WqXNnaDNrVZamxWh01qttDZ3gza1WulNQxXa0mo56Gys1fgh6MplYwr0LezKZaMbdKjVQAM9B3ratw0l6D/Y0z4g7XrlM7caaKCB"
    "BnowtMpPcKCBBhpooIEe/zYBNNBAu6BVsZWg3X/SAn3A9+jJW8SAVocGO2FvB60evq8DaLHlQ+GtY8mWMLVWK0Obt+4qt7oaOnUzunKrVaHdxy"
    "tUW634STR0YIjDQpsOC/EDZtPxNw50bj4TzhHlDUeUOXT/0p5wwJJBq7UHozDqh7lKTApjHBsDBnsMGGRkZrP5pAyBZayxFjKDuhk9z6x/LlPg"
    "epCZd7Fw4c0B4MffmcWlZAXgXLNXCM7FkQ3Br9MDbDN45AghhBBCyIb8ArsDNpq7GZxNAAAAAElFTkSuQmCC";
const std::string_view CoopCreateRoomArt::HELP_DOWN_PNG =
    "iVBORw0KGgoAAAANSUhEUgAAAFoAAABmCAYAAABLEIbUAAAB9klEQVR42u3dy20DMQyE4S0iQIBUkDJSTi7uMhW5AeecU5YPiUPqH2Ab+DAQ1m"
    "uJui5CCCGEEEIIIbZ8vL+9PA9yi2CBL4IFvhj4GHAPxvPnYXqOBl+Fmo0/GngVbgQdYMDvI1cDW8HbIasBW8CPAP78+jY9Y8Gzka2wK+DlsLOA"
    "s3Gz0CWwM5B3AUfAS7GjyFXAXvAS7AiyCrAHfDv2NOQoNshdsacjS2B7kLsBW8GXYFuhuyPfwU6HPrHNJa0+FdmLzZKhvISA7MNe1ubpyP9hh1"
    "pNmze0WqXNkbRotUqbO0GbW620NitCp7VaaW3uBm1qtdKbhiq0pdVy0NlYq/FD0JXLxhToW9iVy0Y36FCrgQZ6DvS0bxtK0H+wp31A2vXKZ241"
    "0EADDfRgaJWf4EADDTTQQAM9/m0CaKCBdkGrYitBu/+kBfqA79GTt4gBrQ4NdsLeDlo9fF8H0GLLh8Jbx5ItYWqtVoY2b91VbnU1dOpmdOVWq0"
    "K7j1eotlrxk2jowBCHhTYdFuIHzKbjbxzo3HwmnCPKG44oc+j+oT3hgCWDVmsPRmHUD3OVmBTGODYGDPYYMMjIzGbzSRkCy1hjLWQGdTN6nln/"
    "XKbA9SAz72LhwpsDwI+/M4tLyQrAuWavEJyLIxuCX6cH2GbwyBFCCCGi+QWP0xGp+qUQwQAAAABJRU5ErkJggg==";

// Turns base64 text into PNG bytes and those into a bitmap. Text that is not valid base64 gives
// null; the outcome of the PNG step is not looked at here, and its bitmap is handed on as it
// comes.
std::shared_ptr<BitmapData> CoopCreateRoomArt::decode(std::string_view base64) {
  auto bytes = platform::crypto::base64Decode(base64);
  if (!bytes.ok()) return nullptr;
  // A reference into `bytes`, which therefore has to stay alive until decodePng has returned.
  const auto& data = bytes.value();
  auto png = platform::movie::decodePng({ reinterpret_cast<const uint8_t*>(data.data()), data.size() }, MAX_PIXELS);
  return png.bitmap;
}

// Builds a holder with the button inside it, both centred on the holder's origin, so a caller
// places the middle of the button and not its corner. `size` is the shown height, and the width
// follows in proportion. The holder carries the name HELP_BUTTON, by which it can be found among
// its parent's children. The listeners added here only change the look; what a click does is left
// to the caller.
std::shared_ptr<DisplayObjectContainer> CoopCreateRoomArt::helpButton(double size) {
  auto holder = std::make_shared<Sprite>();
  holder->setName(std::string(HELP_BUTTON));
  // One state a frame: up, over, down, as the shell's buttons are drawn.
  auto button = std::make_shared<Sprite>();
  button->setName("button");
  // One factor for both directions keeps the picture's proportions: a size of half HELP_HEIGHT
  // gives 0.5, and the width is halved too.
  const double scale = size / HELP_HEIGHT;
  int n = 0;
  for (std::string_view picture : { HELP_UP_PNG, HELP_OVER_PNG, HELP_DOWN_PNG }) {
    auto state = std::make_shared<Bitmap>(decode(picture), true);
    // These names are the keys by which `show` finds a state, so they must match the texts the
    // listeners pass; with a name that fits none, all three pictures would be hidden.
    state->setName(n == 0 ? "up" : n == 1 ? "over" : "down");
    state->setScale(scale);
    // Half the scaled width to the left and half the scaled height up puts the picture's middle at
    // 0, 0, where the hit circle has its centre too.
    state->setPosition(-HELP_WIDTH / 2 * scale, -HELP_HEIGHT / 2 * scale);
    // Only the first picture, the one at rest, is visible until a mouse event comes.
    state->setVisible(n == 0);
    button->addChild(state);
    ++n;
  }
  // One circle answers the pointer for all three states, so the reacting area stays the same while
  // the pictures are swapped and their transparent corners do not matter. With a size of 40 its
  // radius is 20, reaching just to the top and bottom edges of the scaled picture.
  auto area = std::make_shared<Sprite>();
  area->graphics().beginFill(0xFFFFFF, 1);
  area->graphics().drawCircle(0, 0, size / 2);
  area->graphics().endFill();
  // Hidden because it serves only as a shape for hit tests; shown, its opaque white fill would
  // cover the pictures, as it is added after them.
  area->setVisible(false);
  button->addChild(area);
  button->setHitArea(area);
  button->setButtonMode(true);
  // The button holds its listeners and they hold this function, so a shared pointer in here would
  // make a cycle that keeps the button alive for good. With the weak one, a call after the button
  // has gone does nothing. Only Bitmap children are switched, which leaves the hit circle, a
  // Sprite, hidden.
  auto show = [weak = std::weak_ptr<Sprite>(button)](const char* name) {
    if (auto b = weak.lock())
      for (const auto& child : b->children())
        if (std::dynamic_pointer_cast<Bitmap>(child)) child->setVisible(child->name() == name);
  };
  using platform::display::Event;
  using platform::display::MouseEvent;
  button->addEventListener(MouseEvent::ROLL_OVER, [show](Event&) { show("over"); });
  // Leaving while the mouse button is held also returns to the picture at rest, so a release
  // elsewhere does not leave the button looking pressed.
  button->addEventListener(MouseEvent::ROLL_OUT, [show](Event&) { show("up"); });
  button->addEventListener(MouseEvent::MOUSE_DOWN, [show](Event&) { show("down"); });
  // A release on the button means the pointer is still over it, so the hovered picture follows and
  // not the one at rest.
  button->addEventListener(MouseEvent::MOUSE_UP, [show](Event&) { show("over"); });
  holder->addChild(button);
  return holder;
}

}  // namespace dw

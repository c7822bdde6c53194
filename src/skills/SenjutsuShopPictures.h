/*
 * Holds the tutorial's mode pictures as compile-time text, so that they need no file at run time.
 * Each constant is one Base64 string written as adjacent literals, which the compiler joins with
 * nothing between them; SenjutsuShop::decodeBase64 and createCustomIconSprite take such text. The
 * pieces must keep their order and stay free of spaces and line breaks, as a change to one
 * character changes the decoded bytes. At 172 by 104 pixels the pictures have twice the 86 by 52
 * at which the shop draws them.
 */
#pragma once
// The sage-mode shop's five mode pictures of its tutorial (shark, monkey, nature, kyubi, fire): PNG pictures of 172 by
// 104 pixels with an 8-bit palette, as standard Base64 text.
#include <string_view>

namespace dw {

// Being inline constexpr, the constant can be included from several sources and still be one
// definition. The single "=" at the end means that the last four characters carry two bytes.
inline constexpr std::string_view ICON_B64_SHARK =
    "iVBORw0KGgoAAAANSUhEUgAAAKwAAABoCAMAAABblutIAAAADFBMVEUUKFrmyHgoWqCWoK9SsSxPAAABIklEQVR42u3cQVLDMBAF"
    "UTN9/zvDAlLExEixZ5xM0r1X/Wdrr+WjUYvYQuzSIrFixYoVK1asWLFiH4OFPlgaYWmEhSTtCVjElloztOVYGmEhUVuMpRGWvlie"
    "GksjLI2wkK2tw9IIC/lasZvW58RChbYGSyMsjbBQpH13LFRp87E0wtIIC4XaZCxia7BQqk3F0ggLxdpELI2wvCiWR2N5OmxcOmQl"
    "dlljHht/2m390t743vH6JDY22mll434G61PY+K891os27rrRMTaGHcGOvFdD39jYT43gGHbbux76wd48EVFlXWvnxn9hr8/EbKRg"
    "p8ZX2PsjDzvsKBZO1B7+s2cmVqxYsWLFihUrVqxYsWLFihUrVqxYsWLFviTWNzneHvsJO4JJAcbepXUAAAAASUVORK5CYII=";

// The two "=" at the end are part of the text: the last group of four carries just one byte.
inline constexpr std::string_view ICON_B64_MONKEY =
    "iVBORw0KGgoAAAANSUhEUgAAAKwAAABoCAMAAABblutIAAAAD1BMVEVaPB7myHiWZDLhvpbIKCj/RI8HAAABQklEQVR42u3cQQ7D"
    "MAgEwC3b/7+5t6qHNI4JBVzvPsAZcbEEOHgsFAj7QyyWiLDCCiussMIKK6ywq2LtI62xdpCeWPuadlg7TSusDdMGa5dSg30GRVhh"
    "hRVWWGFzsTN3bODNewNrlq3dBGuWrt0Da5av/QmW7/TAXpGOvOVYHqQpll9Si52zRmkDsTxNLyw5rS3DkvPaHKzFYK0ISyaUNghL"
    "urTCjrCkTyvsAEs6tcL+EZb0aoVdGosYLIQVNg2LCCyEXR2L+9cthB1qXdiy/mxOYYPa9DmFjZoppBQ2arSUUtiwOVhGYe/tyPjb"
    "R8jHwotFBRa+lidqsPA0k1GFxXybHnVYzA5AUInF3GgJtVjMDO1QjcX1cSjqsb0XJ13c+9/Yc9n3nBtz/r4L6gfg0IP1AkRYYYUV"
    "Vlhhs7D6J8f22BdYHTNJxOt/pQAAAABJRU5ErkJggg==";

// Has no "=" at the end because its byte count divides by three, so the last group of four is
// full.
inline constexpr std::string_view ICON_B64_WOOD =
    "iVBORw0KGgoAAAANSUhEUgAAAKwAAABoCAMAAABblutIAAAADFBMVEUoRijmyHhuRh48ljwGxZ43AAAA+UlEQVR42u3cywoDIQxG"
    "YTvn/d+5XfXKTGHMxIjn3wkiH240QWy3idLEXohtU0SsWLFixYoVK/ZyLM8Ux/KTqlh2UhDLQaph4WptGJa/qYOFBG0QFjK0MVhI"
    "0YZgIUcbgYUkbQAWsrSLYSFN242FPO1SWEjUii2KhUytWLHdWEjVdmEhV9uDhWRtBxayteexkK49jYV87VksDNCugIURWrG1sDBE"
    "K1asWLHLYD3BxHqftayZs2CcqxSfq8kxV/totpbnm/fI/j1vGPbvXsetHf9Uatu2F/QxaMWxHxErVqxYsWLFihUrVqxYsWLFihUr"
    "Vuwe1j85lsfeAdXGLWvs+w69AAAAAElFTkSuQmCC";

// A new picture has to replace all the pieces together, filling included.
inline constexpr std::string_view ICON_B64_KYUBI =
    "iVBORw0KGgoAAAANSUhEUgAAAKwAAABoCAMAAABblutIAAAADFBMVEU8FBTmyHjwgigoCgq8HouRAAABVElEQVR42u3cMRLCMBBD"
    "0UW+/52hoMMF8UqyM5FLDzu8AhIS/qReN1oVrBBbt1jBBhtssMEGG2ywwQYb7NFYcN4cHix2WFc/BgwtfFj0rUYs2lYnFl2rFQuz"
    "dfk429NiBxYdqx2LhtWPRRlHN2KNP2SWtdiJhWeOhIVhjIeFeoqKhcfauFJY0OIMLDQTIiwEAzos2K+XYiG3di7FL2lxGvbSCjbY"
    "xUuMzr2uYIOdYMdnzWCz/c3Y8V0z6s9+2bF1W+wYc+18P9hgl2/o9f6tWf2CBXv9SPvfSeEArPhkuwlbW7AVbLCPwNYmbAWrwpbR"
    "SshOfFZGI2OzcoIeD5VVH3msrFTKYqV1XQ4rMUKTU6nFnNxKzfvUVnKLKKXSw0mplV55Kq2CJFVGlfSzMqsk9lVZNWWyyKrKqBVU"
    "XfOtsOoCdYE16X+wwQYbbLDB2rB5JsfjsW8/zBndVjFrrQAAAABJRU5ErkJggg==";

// Ends in one "=", as the shark picture does.
inline constexpr std::string_view ICON_B64_FIRE =
    "iVBORw0KGgoAAAANSUhEUgAAAKwAAABoCAMAAABblutIAAAADFBMVEUyDwrmyHjcRhT60jw/z13EAAABUklEQVR42u3cW27AIAxE"
    "Ufd6/3vuR1WllZqQhych9XgBcH6wEAzEx4sqjBVi4xVlrLHGGmvsUvAeLAi0xn5Z67UaLEi0xoJGq8CCSNsdCyptcyzItOVY0Glb"
    "Y0GoLcaCUtsYC1JtKRa02rZYEGsLsaDWNsWCXFuGBb22JRZu0BZh4Q5tQyzcopVhMyfFshfL89i/rQKtCJu5on0ayxEsz2LXreXa"
    "Xtgta7X2KnbbWqztjs0caI09h80caSfqBkPsRK0rc6SdB5s51Bp7Bps51hp7Apu5QzvJritzhzaMPYzN3KM1ti/WC+y/Y+MYNoyt"
    "xDIhFmONfQV2vMImPUw2ti829mPjeWxsYye7tFu4W9jLk1Rf4a9jr09RHzsRWgVRKRlVk5hTWUUpTwlVlp/92QViXuzCfUVAPVTJ"
    "fz9X+eaWD+qXdqoy1lhjjf2F9Z8c7bGf+Owfifx+VIAAAAAASUVORK5CYII=";
}  // namespace dw

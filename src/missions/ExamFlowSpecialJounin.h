#pragma once
// The shell's side of the special jounin chapters: the starters of the chapters' battles and the steps that bring a
// chapter back after a won one. Each starter sets its chapter's battle flag, the record's mission id and battle
// code (the mission level is left as it is) and opens the battle on the chapter's own movie as background.
namespace dw {

class main;

void startSpecialJouninS1C2Battle1(main& shell);
void startSpecialJouninS1C2Battle2(main& shell);
void startSpecialJouninS1C2Battle3(main& shell);
void startSpecialJouninS2C2Battle1(main& shell);
void startSpecialJouninS2C2Battle2(main& shell);
void startSpecialJouninS2C2Battle3(main& shell);
void startSpecialJouninS3C2Battle1(main& shell);
void startSpecialJouninS3C2Battle2(main& shell);

void startSpecialJouninS4C2Battle1(main& shell);
void startSpecialJouninS5C2Battle1(main& shell);
void startSpecialJouninS6C1Battle1(main& shell);
void startSpecialJouninS6C2Battle1(main& shell);
void startSpecialJouninS6C3Battle1(main& shell);

// After the won battle of a one-battle chapter (stages 4 to 6): the map shown, the battle closed, then the
// chapter's closing chain.
void finishSpecialJouninExam(main& shell);

// After a won battle of chapter 2 of stage 1, 2 or 3, by the record's mission id: the map shown, the battle's kill
// flag set and the map's parts shown or emptied, the battle closed; after the chapter's last battle the map's
// closing chain follows.
void continueSpecialJouninExamS1C2(main& shell);
void continueSpecialJouninExamS2C2(main& shell);
void continueSpecialJouninExamS3C2(main& shell);

}  // namespace dw

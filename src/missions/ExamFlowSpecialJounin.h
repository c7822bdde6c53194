#pragma once
// The shell's side of the special jounin chapters: the starters of the chapters' battles and the steps that bring a
// chapter back after a won one. Each starter sets its chapter's battle flag, the record's mission id and battle
// code (the mission level is left as it is) and opens the battle on the chapter's own movie as background.
namespace dw {

class main;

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

// After a won battle of stage 3 chapter 2, by the record's mission id: the map shown, the battle's kill flag set
// (after the last battle the map's closing chain follows), the battle closed.
void continueSpecialJouninExamS3C2(main& shell);

}  // namespace dw

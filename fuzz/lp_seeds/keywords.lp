// comments
maximise: 2a+3b;
c1: a + b <= 4;
c2: a + 3b <= 6;
-inf <= a <= 3;
b >= -inf;
integer a;

max: 3x + 2y - 4 z;
R1: 3 x + 2 y >= 2;
R1: <= 8;
R2: -5 <= x + z <= 10;
x <= 4; y >= -1e30;
int x
;
sec z
;

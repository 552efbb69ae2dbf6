/* sets */ min: x1 + x2 + x3;
c: x1 + x2 + x3 >= 1;
sos2
s1: x1:5,x2:6,x3:7;
x1:1,x2:2;
sos
s: x1:1,x2:2 <= 2:7;

NAME          DIET
ROWS
 N  COST
 G  CALORIES
 G  PROTEIN
 L  FAT
COLUMNS
    BREAD     COST          2.0        CALORIES     80.0
    BREAD     PROTEIN       3.0        FAT           1.0
    MILK      COST          3.5        CALORIES    120.0
    MILK      PROTEIN       8.0        FAT           5.0
    BEANS     COST          1.5        CALORIES    100.0
    BEANS     PROTEIN       7.0        FAT           0.5
RHS
    RHS       CALORIES   2000.0        PROTEIN      70.0
    RHS       FAT          60.0
BOUNDS
 UP BND       BREAD        10.0
 UP BND       MILK          8.0
 UP BND       BEANS        12.0
ENDATA
